// Editing the vocabulary file: "Edit Dictionary", Edit > Edit Vocabulary File and Ctrl+E start
// the text editor beside the program. Stand-ins on PATH record how they were started.
#include "window_test_support.h"

#include "desktop_entry.h"

#include <QFileInfo>
#include <QTextStream>

#include <optional>

using namespace kelu;
using namespace kelu::testing;

namespace {

// Records its folder and arguments, one line a start, then runs until the test lets it end.
const char *const kRecorder = "#!/bin/sh\n"
                              "PATH=/usr/bin:/bin\n"
                              "here=$(dirname \"$0\")\n"
                              "line=\"call\t$(pwd -P)\"\n"
                              "for arg in \"$@\"; do line=\"$line\t$arg\"; done\n"
                              "printf '%s\\n' \"$line\" >> \"$here/calls\"\n"
                              "n=0\n"
                              "while [ ! -e \"$here/release\" ] && [ $n -lt 600 ]; do\n"
                              "    sleep 0.1; n=$((n + 1))\n"
                              "done\n"
                              "echo ended >> \"$here/calls\"\n";

// The first program name looked for on PATH.
const QString kNotepad = QStringLiteral("notepad");

} // namespace

class TextEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // PATH and the two XDG variables are saved here because tests overwrite them. cleanup puts
    // them back.
    void init()
    {
        dir_.emplace();
        bin_.emplace();
        path_ = qgetenv("PATH");
        dataHome_ = qgetenv("XDG_DATA_HOME");
        dataDirs_ = qgetenv("XDG_DATA_DIRS");
    }
    void cleanup()
    {
        // Let the stand-ins end before their folder goes.
        WriteFile(bin_->filePath(QStringLiteral("release")), {});
        QTRY_COMPARE(callsEnded(), calls().size());
        qputenv("PATH", path_);
        qputenv("XDG_DATA_HOME", dataHome_);
        qputenv("XDG_DATA_DIRS", dataDirs_);
        bin_.reset();
        dir_.reset();
    }

    // Each row supplies one way to ask for editing the vocabulary file.
    void editorStartsOnTheFileAndIsNotWaitedFor_data() { AddEditVocabularyFileRows(); }
    void editorStartsOnTheFileAndIsNotWaitedFor()
    {
        QFETCH(Action, edit);
        installStandIn(kNotepad, kRecorder);
        // The scripts' folder goes first on PATH, so its "notepad" is found before any other.
        qputenv("PATH", (bin_->path() + QLatin1Char(':')).toLocal8Bit() + path_);
        ScriptedMessages messages;
        Form1 window(messages);
        QVERIFY(ShowActive(window));
        // The box texts are kept to show that editing leaves both boxes unchanged.
        const QString text1 = window.GetBoxText(Box(window, "Text1"));
        const QString text2 = window.GetBoxText(Box(window, "Text2"));

        // Each press starts it again; the stand-ins are still running when the press returns.
        edit(window);
        edit(window);
        // The started scripts write their lines on their own, so QTRY waits for two calls. Zero
        // ended lines show the window returned without waiting for the editor.
        QTRY_COMPARE(calls().size(), 2);
        QCOMPARE(callsEnded(), 0);
        // Each start runs in the current folder and gets the bare name "KELU.VOC".
        for (const QStringList &call : calls())
            QCOMPARE(call, QStringList({currentFolder(), QStringLiteral("KELU.VOC")}));

        QVERIFY(messages.shown.empty());
        QVERIFY(!QFile::exists(kVocabulary));
        QCOMPARE(window.GetBoxText(Box(window, "Text1")), text1);
        QCOMPARE(window.GetBoxText(Box(window, "Text2")), text2);
    }

    void withoutNotepadTheDefaultTextEditorStarts()
    {
        // The "editor" script records its calls. "xdg-mime" answers with the desktop file's name
        // only for the exact query "query default text/plain".
        installStandIn(QStringLiteral("editor"), kRecorder);
        installStandIn(QStringLiteral("xdg-mime"),
            "#!/bin/sh\n"
            "[ \"$*\" = \"query default text/plain\" ] && echo kelu-test-editor.desktop\n");
        // Desktop files are looked up under "applications" in XDG_DATA_HOME, which is set below to
        // this "data" folder.
        const QString applications = bin_->filePath(QStringLiteral("data/applications"));
        QVERIFY(QDir().mkpath(applications));
        WriteFile(applications + QLatin1String("/kelu-test-editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Test Editor\nExec="
                + bin_->filePath(QStringLiteral("editor")).toLocal8Bit()
                + " --new-window %U\nMimeType=text/plain;\n");
        // A PATH of only the scripts' folder means there is no notepad. XDG_DATA_DIRS points to a
        // folder that does not exist, so only the test's desktop file can be found.
        qputenv("PATH", bin_->path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", bin_->filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", bin_->filePath(QStringLiteral("none")).toLocal8Bit());

        ScriptedMessages messages;
        Form1 window(messages);
        QTest::mouseClick(Button(window, "Command6"), Qt::LeftButton);
        QTRY_COMPARE(calls().size(), 1);
        // "%U" in Exec becomes the file URL of the vocabulary's absolute path, after the
        // "--new-window" option.
        QCOMPARE(calls().front(),
            QStringList({currentFolder(), QStringLiteral("--new-window"),
                QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("KELU.VOC")))
                    .toString()}));
        QVERIFY(messages.shown.empty());
        QVERIFY(!QFile::exists(kVocabulary));
    }

    void noEditorToStartIsShown()
    {
        // A PATH with neither notepad nor xdg-mime on it.
        qputenv("PATH", bin_->path().toLocal8Bit());
        ScriptedMessages messages;
        Form1 window(messages);
        const QString text1 = window.GetBoxText(Box(window, "Text1"));
        QTest::mouseClick(Button(window, "Command6"), Qt::LeftButton);
        // The prompt names both ways that were tried.
        QCOMPARE(messages.prompts(),
            QStringList({"Cannot start the text editor on KELU.VOC: there is no program named "
                         "notepad and no text editor set for text/plain"}));
        QCOMPARE(messages.shown[0].title, QStringLiteral("Kelulex"));
        QCOMPARE(window.GetBoxText(Box(window, "Text1")), text1);
        QVERIFY(!QFile::exists(kVocabulary));
    }

    // Each row gives a desktop entry and the argument list expected from it. An empty list means
    // the entry gives no command.
    void desktopEntryGivesTheCommand_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("command");
        const QString file = QStringLiteral("/v/KELU.VOC");
        const QString url = QStringLiteral("file:///v/KELU.VOC");
        const QString head = QStringLiteral("[Desktop Entry]\nName=Ed\nIcon=ed-icon\n");
        QTest::newRow("a URL") << head + "Exec=gedit %U\n" << QStringList({"gedit", url});
        QTest::newRow("a path among options") << head + "Exec=kate -b %f --x\n"
                                              << QStringList({"kate", "-b", file, "--x"});
        QTest::newRow("no file code: the file goes last") << head + "Exec=mousepad\n"
                                                          << QStringList({"mousepad", file});
        // %i becomes "--icon" plus the Icon value, %c the Name, %k the desktop file's own path, %%
        // a single %, and %F the file.
        QTest::newRow("quoted program, icon, name, entry and percent")
            << head + "Exec=\"/opt/my ed/ed\" %i --title=%c --from %k 100%% %F\n"
            << QStringList({"/opt/my ed/ed", "--icon", "ed-icon", "--title=Ed", "--from",
                   "/apps/ed.desktop", "100%", file});
        QTest::newRow("escapes inside quotes and of the value")
            << head + "Exec=ed \"a \\\\\"b\\\\\" \\\\$c\"\\sx %f\n"
            << QStringList({"ed", "a \"b\" $c", "x", file});
        QTest::newRow("deprecated codes stand for nothing") << head + "Exec=ed %d %m %f\n"
                                                            << QStringList({"ed", file});
        // Only the unlocalised Exec key of the [Desktop Entry] group counts. Exec in other groups
        // and Exec[de] are ignored.
        QTest::newRow("other groups and translations are not the entry's")
            << "[Desktop Action new]\nExec=wrong %f\n[Desktop Entry]\nExec[de]=falsch\nName=Ed\n"
               "Exec=right %f\n[Other]\nExec=wrong\n"
            << QStringList({"right", file});
        // An entry that runs in a terminal gives no command.
        QTest::newRow("runs in a terminal") << head + "Exec=vim %f\nTerminal=true\n"
                                            << QStringList();
        QTest::newRow("no command") << head << QStringList();
    }
    void desktopEntryGivesTheCommand()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, command);
        QString problem;
        QCOMPARE(DesktopEntryCommand(entry, QStringLiteral("/apps/ed.desktop"),
                     QStringLiteral("/v/KELU.VOC"), problem),
            command);
        // A problem is reported exactly when no command comes back.
        QCOMPARE(problem.isEmpty(), !command.isEmpty());
    }

private:
    // Writes the script into the scripts' folder and makes it readable, writable and executable by
    // its owner.
    void installStandIn(const QString &name, const char *script)
    {
        const QString path = bin_->filePath(name);
        WriteFile(path, script);
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The starts recorded so far: the folder, then the arguments.
    QList<QStringList> calls() const
    {
        QList<QStringList> list;
        for (const QByteArray &line :
            ReadFile(bin_->filePath(QStringLiteral("calls"))).split('\n')) {
            if (line.startsWith("call\t"))
                list << QString::fromLocal8Bit(line).split(QLatin1Char('\t')).mid(1);
        }
        return list;
    }
    // Each script writes one "ended" line when it stops waiting.
    int callsEnded() const
    {
        return int(ReadFile(bin_->filePath(QStringLiteral("calls"))).count("ended\n"));
    }
    // Canonical because the script records its folder with "pwd -P", which resolves symbolic
    // links.
    static QString currentFolder() { return QFileInfo(QDir::currentPath()).canonicalFilePath(); }

    std::optional<TempCurrentDir> dir_;
    // Holds the scripts, the "calls" and "release" files and the "data" folder for XDG lookups.
    std::optional<QTemporaryDir> bin_;
    QByteArray path_;
    QByteArray dataHome_;
    QByteArray dataDirs_;
};

QTEST_MAIN(TextEditorTest)
#include "text_editor_test.moc"
