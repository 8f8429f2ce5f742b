// Adding an entry: "Add Phrase", Edit > Add Current Entry Text and Ctrl+A append the two boxes
// to the vocabulary file and empty them; a failure is shown and loses nothing.
#include "window_test_support.h"

#include "vocabulary_file.h"

#include <cerrno>
#include <cstring>
#include <optional>

using namespace kelu;
using namespace kelu::testing;

namespace {

// Clicks the button named Command5, the Add Phrase button, with the mouse as a user would.
void ClickAddPhrase(Form1 &window)
{
    QTest::mouseClick(Button(window, "Command5"), Qt::LeftButton);
}

// Ctrl+A typed into the box named name.
Action CtrlAIn(const char *name)
{
    // Captures the name pointer, so name must outlive the action; the string literals passed here
    // do. Focus is set first so the shortcut acts as if it were typed in that box.
    return [name](Form1 &window) {
        Box(window, name)->setFocus();
        QTest::keyClick(Box(window, name), Qt::Key_A, Qt::ControlModifier);
    };
}

// Gives the C runtime's wording for an error number, decoded from the local 8-bit encoding, to
// build the message expected on this system.
QString SystemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class AddingTest : public WindowTest
{
    Q_OBJECT

private slots:
    // Each test opens the window before it runs and closes it after, so no box text or message
    // carries over.
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void appendsTheBoxesAsOneEntryAndEmptiesThem_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QByteArray>("line");
        // Each row pairs the two box texts with the exact line the append must add after the
        // existing entry.
        QTest::newRow("both empty") << ""
                                    << "" << QByteArray("\"\",\"\"\r\n");
        QTest::newRow("plain") << "Tiru"
                               << "Hello." << QByteArray("\"Tiru\",\"Hello.\"\r\n");
        QTest::newRow("meaning over two lines")
            << "a"
            << "one\r\ntwo" << QByteArray("\"a\",\"one\r\ntwo\"\r\n");
        QTest::newRow("commas, tabs and blanks kept")
            << " a, b "
            << "\tc, d " << QByteArray("\" a, b \",\"\tc, d \"\r\n");
        // Each character must go in as a single byte of the file's code page, not as UTF-8.
        QTest::newRow("letters of the code page")
            << QStringLiteral("caf\u00E9 \u20AC") << QStringLiteral("\u00A0\u0178")
            << QByteArray("\"caf\xE9 \x80\",\"\xA0\x9F\"\r\n");
    }
    void appendsTheBoxesAsOneEntryAndEmptiesThem()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, meaning);
        QFETCH(QByteArray, line);
        // The existing entry ends in CR LF, so the new line must follow it directly, with no extra
        // line end.
        WriteFile(kVocabulary, "\"old\",\"entry\"\r\n");
        setBoxes(phrase, meaning);
        ClickAddPhrase(*window_);
        QCOMPARE(ReadFile(kVocabulary), "\"old\",\"entry\"\r\n" + line);
        QCOMPARE(text("Text1"), QString());
        QCOMPARE(text("Text2"), QString());
        // A successful add shows no message at all.
        QVERIFY(messages_->shown.empty());
    }

    void theFirstTextsGoInWhole()
    {
        // The window starts with text in both boxes; with no file yet, adding them creates the
        // file holding that one line.
        const QString prompt = text("Text1");
        const QString greeting = text("Text2");
        ClickAddPhrase(*window_);
        // The file cannot hold a double quote inside a field: the prompt's two are stored as
        // apostrophes. The greeting's line break puts the closing quote on a line of its own.
        const QString line = QLatin1Char('"') + QString(prompt).replace(QLatin1Char('"'), '\'')
            + QLatin1String("\",\"") + greeting + QLatin1String("\"\r\n");
        QCOMPARE(ReadFile(kVocabulary), line.toLatin1());
        // A CR LF, then a lone closing quote, then the line's own CR LF shows that the greeting's
        // final line break stays inside the field.
        QVERIFY(ReadFile(kVocabulary).contains("\r\n\"\r\n"));
    }

    void everyWayAddsTheSame_data()
    {
        QTest::addColumn<Action>("add");
        QTest::newRow("Add Phrase") << Action(ClickAddPhrase);
        QTest::newRow("Edit > Add Current Entry Text") << Action([](Form1 &window) {
            ChooseMenuItem(window, Menu(window, "e1"), Item(window, "acet"));
        });
        QTest::newRow("Ctrl+A in Text1") << CtrlAIn("Text1");
        QTest::newRow("Ctrl+A in Text2") << CtrlAIn("Text2");
        // Ctrl+A with the focus on a button also adds, so the shortcut belongs to the window and
        // not only to the boxes.
        QTest::newRow("Ctrl+A on a button") << Action([](Form1 &window) {
            Button(window, "Command1")->setFocus();
            QTest::keyClick(Button(window, "Command1"), Qt::Key_A, Qt::ControlModifier);
        });
    }
    void everyWayAddsTheSame()
    {
        QFETCH(Action, add);
        // Twice the same: the file holds it twice. No file yet: the first creates it holding
        // that entry alone.
        for (int i = 0; i < 2; ++i) {
            setBoxes(QStringLiteral("Goopa."), QStringLiteral("Hi."));
            add(*window_);
            QCOMPARE(text("Text1"), QString());
            QCOMPARE(text("Text2"), QString());
        }
        // Adding the same entry twice is not deduplicated: the file holds two identical lines.
        QCOMPARE(ReadFile(kVocabulary), QByteArray("\"Goopa.\",\"Hi.\"\r\n").repeated(2));
        QVERIFY(messages_->shown.empty());

        // A search then finds the file: it seeds nothing and lists both.
        setBoxes(QStringLiteral("goopa"), QString());
        // Command1 runs the search. The listing shows each matching entry as CR LF, phrase, CR LF,
        // tab, meaning, CR LF, so two matches give that block twice.
        QTest::mouseClick(Button(*window_, "Command1"), Qt::LeftButton);
        QVERIFY(messages_->shown.empty());
        QCOMPARE(text("Text2"), QStringLiteral("\r\nGoopa.\r\n\tHi.\r\n").repeated(2));
        // The search must leave the file exactly as the adds wrote it, with no seed entries added.
        QCOMPARE(ReadFile(kVocabulary), QByteArray("\"Goopa.\",\"Hi.\"\r\n").repeated(2));
    }

    void aListingInText2BecomesTheMeaning()
    {
        WriteFile(kVocabulary, QByteArray::fromStdString(SeedFileContent()));
        setBoxes(QStringLiteral("goopa"), QString());
        // The search fills Text2 with the seeded entry's listing, which the add then stores
        // unchanged as the new entry's meaning, leading CR LF and tab included.
        QTest::mouseClick(Button(*window_, "Command1"), Qt::LeftButton);
        window_->SetBoxText(Box(*window_, "Text1"), QStringLiteral("new"));
        ClickAddPhrase(*window_);
        // The seed bytes must be intact, with the new line directly after them.
        QVERIFY(ReadFile(kVocabulary)
                    .endsWith(QByteArray(SeedFileContent().c_str())
                        + "\"new\",\"\r\nGoopa.\r\n\tHi. [Ewok]\r\n\"\r\n"));
    }

    void failureIsShownAndLosesNothing_data()
    {
        QTest::addColumn<Action>("fault");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("message");
        // Every failure message starts with this text, followed by the reason.
        const QString cannot = QStringLiteral("Cannot add the entry to KELU.VOC: ");
#ifdef Q_OS_WIN
        // Windows' C runtime has no words of its own for a folder in the file's place.
        QTest::newRow("a folder named KELU.VOC")
            << Action([](Form1 &) { QVERIFY(QDir().mkdir(kVocabulary)); }) << "p"
            << "m" << cannot + SystemWords(EACCES);
        QTest::newRow("a read-only file") << Action([](Form1 &) {
            WriteFile(kVocabulary, SeedFileContent().c_str());
            QVERIFY(QFile::setPermissions(kVocabulary, QFile::ReadOwner));
            // Wine keeps the attribute as the file's write permission, which root does not need.
            if (QFile file(kVocabulary); file.open(QIODevice::Append)) {
                file.close();
                QFile::setPermissions(kVocabulary, QFile::ReadOwner | QFile::WriteOwner);
                // Skipped rather than failed, because the fault could not be set up on this
                // system.
                QSKIP("this system lets a read-only file be written (Wine run as root)");
            }
        }) << "p"
                                          << "m" << cannot + SystemWords(EACCES);
#else
        // Off Windows a folder gives EISDIR's wording, and a link to /dev/full, a device, is
        // turned down as not a regular file.
        QTest::newRow("a folder named KELU.VOC")
            << Action([](Form1 &) { QVERIFY(QDir().mkdir(kVocabulary)); }) << "p"
            << "m" << cannot + SystemWords(EISDIR);
        QTest::newRow("a device in the file's place") << Action([](Form1 &) {
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), kVocabulary));
        }) << "p"
                                                      << "m" << cannot + "Not a regular file";
#endif
        // Characters the code page cannot hold are refused with their own message, which names the
        // text, the character and its code point; no file fault is set for these rows.
        QTest::newRow("a phrase the code page cannot hold")
            << Action([](Form1 &) {}) << QStringLiteral("kel\u0101") << "m"
            << cannot
                + QStringLiteral("the phrase holds the character \"\u0101\" (U+0101), which "
                                 "the file's code page, Windows-1252, cannot store.");
        QTest::newRow("a meaning the code page cannot hold")
            << Action([](Form1 &) {}) << "p" << QStringLiteral("smile \U0001F600")
            << cannot
                + QStringLiteral("the meaning holds the character \"\U0001F600\" (U+1F600), "
                                 "which the file's code page, Windows-1252, cannot store.");
    }
    void failureIsShownAndLosesNothing()
    {
        QFETCH(Action, fault);
        QFETCH(QString, phrase);
        QFETCH(QString, meaning);
        QFETCH(QString, message);
        fault(*window_);
        // Read now: a QFileInfo looks at the file only when first asked.
        const QFileInfo info(kVocabulary);
        const bool existed = info.exists(), wasDir = info.isDir(), wasLink = info.isSymLink();
        // Only a regular file is read, so the /dev/full link is never opened and a folder gives
        // empty bytes.
        const auto bytesOf = [](const QFileInfo &file) {
            return file.isFile() ? ReadFile(file.filePath()) : QByteArray(); // never /dev/full
        };
        const QByteArray bytes = bytesOf(info);
        setBoxes(phrase, meaning);

        // Ctrl+A in Text1 tries the add. The checks then expect one Kelulex box with OK and the
        // expected message, both boxes unchanged, no selection in Text1, and the file's kind and
        // bytes as before.
        CtrlAIn("Text1")(*window_);
        QCOMPARE(messages_->prompts(), QStringList({message}));
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Kelulex"));
        QCOMPARE(messages_->shown[0].buttons, MessageButtons::Ok);
        QCOMPARE(text("Text1"), phrase);
        QCOMPARE(text("Text2"), meaning);
        QVERIFY(!Box(*window_, "Text1")->textCursor().hasSelection());

        const QFileInfo after(kVocabulary);
        QCOMPARE(after.exists(), existed);
        QCOMPARE(after.isDir(), wasDir);
        QCOMPARE(after.isSymLink(), wasLink);
        QCOMPARE(bytesOf(after), bytes);
    }

private:
    // Sets both boxes through SetBoxText instead of typed keys, so the key handlers cannot change
    // the texts, for instance by turning a double quote into an apostrophe.
    void setBoxes(const QString &phrase, const QString &meaning)
    {
        window_->SetBoxText(Box(*window_, "Text1"), phrase);
        window_->SetBoxText(Box(*window_, "Text2"), meaning);
    }
    // Reads a box through GetBoxText, the window's own reading of its text.
    QString text(const char *name)
    {
        return window_->GetBoxText(Box(*window_, name));
    }
};

QTEST_MAIN(AddingTest)
#include "adding_test.moc"
