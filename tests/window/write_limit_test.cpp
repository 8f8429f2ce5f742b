// A file size limit (ulimit -f, a nearly full quota) reached while adding an entry or seeding
// the file, on the program as users start it: kelu_user runs as a process of its own, every
// signal at its default action, the limit set in it alone. Whatever happens, the program goes
// on, says why the write failed, keeps both texts, and the file is left exactly as it was.
#include "window_test_support.h"

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

using namespace kelu::testing;

namespace {

const QByteArray kCannotAdd = "message: Cannot add the entry to KELU.VOC: File too large";

// n lines of the shape "a","b" CR LF, 9 bytes each.
QByteArray Lines(int n)
{
    return QByteArray("\"a\",\"b\"\r\n").repeated(n);
}

struct Run
{
    bool exitedNormally = false;
    int exitCode = -1;
    QByteArrayList output; // the lines kelu_user printed, the about message left out
};

// Runs kelu_user with arguments in the current folder, under a file size limit of limit bytes,
// with the default action for the signals that a failed write may raise.
Run RunKeluUser(const QStringList &arguments, rlim_t limit)
{
    QProcess process;
    process.setProgram(QStringLiteral(KELU_USER_PROGRAM));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        const rlimit fileSize {limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
    });
    process.start();
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty() && !line.startsWith("message: Vorundel - Kelu Edition"))
            run.output << line;
    }
    return run;
}

} // namespace

class WriteLimitTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { dir_.emplace(); }
    void cleanup() { dir_.reset(); }

    void limitReachedLeavesTheFileAndTheTexts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<QByteArray>>("before"); // nothing: no file
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArrayList>("output");
        QTest::addColumn<std::optional<QByteArray>>("after");

        const QStringList add = {"add", "Meechoo kvar", "lost entry?"};
        const QByteArrayList kept = {kCannotAdd, "Text1: Meechoo kvar", "Text2: lost entry?"};
        // 2025 bytes: the line would end past 2048, so the system writes its first part only.
        QTest::newRow("adding, the limit reached half-way")
            << add << std::optional(Lines(225)) << 2048 << kept << std::optional(Lines(225));
        QTest::newRow("adding, the file already past the limit")
            << add << std::optional(Lines(300)) << 2048 << kept << std::optional(Lines(300));
        QTest::newRow("adding the first entry of a new file")
            << add << std::optional<QByteArray>() << 10 << kept << std::optional<QByteArray>();
        QTest::newRow("adding with room enough")
            << add << std::optional(Lines(1)) << 2048 << QByteArrayList {"Text1: ", "Text2: "}
            << std::optional(Lines(1) + "\"Meechoo kvar\",\"lost entry?\"\r\n");
        QTest::newRow("seeding the 617 bytes under a limit of 300")
            << QStringList {"search", "goopa"} << std::optional<QByteArray>() << 300
            << QByteArrayList {"message: Sorry - File not found.  Creating new KELU.VOC",
                   "message: Cannot create KELU.VOC: File too large", "Text1: goopa", "Text2: "}
            << std::optional<QByteArray>();
    }
    void limitReachedLeavesTheFileAndTheTexts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<QByteArray>, before);
        QFETCH(int, limit);
        QFETCH(QByteArrayList, output);
        QFETCH(std::optional<QByteArray>, after);
        if (before)
            WriteFile(kVocabulary, *before);

        const Run run = RunKeluUser(arguments, static_cast<rlim_t>(limit));
        QVERIFY2(run.exitedNormally, "the program was ended by a signal");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, output);
        QCOMPARE(QFile::exists(kVocabulary), after.has_value());
        if (after)
            QCOMPARE(ReadFile(kVocabulary), *after);
    }

private:
    std::optional<TempCurrentDir> dir_;
};

QTEST_MAIN(WriteLimitTest)
#include "write_limit_test.moc"
