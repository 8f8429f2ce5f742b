// The search through the window: the "Search" button lists in Text2, with the count question
// and the notice as message boxes.
#include "window_test_support.h"

#include "vocabulary_file.h"

#include <QScrollBar>

#include <optional>

using namespace kelu;
using namespace kelu::testing;

namespace {

// Builds one listing block in the form the search writes into Text2. Block("a", "b") gives
// "\r\na\r\n\tb\r\n", so each block holds exactly one "\r\n\t", and the tests count that to know
// how many entries are listed.
QString Block(const QString &phrase, const QString &meaning)
{
    return QStringLiteral("\r\n%1\r\n\t%2\r\n").arg(phrase, meaning);
}

// Number is 1-based: SeedBlock(2) reads kSeedEntries[1]. Each Latin-1 view is given the field's
// size, so only that many characters are read from it.
QString SeedBlock(int number)
{
    const SeedEntry &seed = kSeedEntries[number - 1];
    return Block(QLatin1String(seed.phrase.data(), qsizetype(seed.phrase.size())),
        QLatin1String(seed.meaning.data(), qsizetype(seed.meaning.size())));
}

// A vocabulary of count entries that all hold "kelu".
QByteArray KeluEntries(int count)
{
    // For count 2 the bytes are "\"kelu 1\",\"meaning 1\"\r\n\"kelu 2\",\"meaning 2\"\r\n": one
    // quoted phrase, a comma and a quoted meaning per line.
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += QStringLiteral("\"kelu %1\",\"meaning %1\"\r\n").arg(i).toLatin1();
    return bytes;
}

} // namespace

class SearchButtonTest : public WindowTest
{
    Q_OBJECT

private slots:
    // QVERIFY fails the test at once if openWindow reports false, so no test body runs without a
    // window.
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void listsTheMatchesInText2()
    {
        // The seeded content is written first, so the search finds a file and shows no notice.
        WriteFile(kVocabulary, QByteArray::fromStdString(SeedFileContent()));
        struct Case
        {
            QString text;
            QString listing;
        };
        // "goopa" finds the entry "Goopa." and "hi" finds "Hi.", so matching ignores case. Several
        // hits are listed in file order as consecutive blocks. No hit leaves Text2 empty.
        const Case cases[] = {
            {"goopa", "\r\nGoopa.\r\n\tHi. [Ewok]\r\n"},
            {"hi", SeedBlock(2) + SeedBlock(3) + SeedBlock(14) + SeedBlock(15)},
            {"nothing like it", ""},
        };
        // Each comparison is exact, so each search replaces Text2 rather than adding to the last
        // listing.
        for (const Case &c : cases) {
            search(c.text);
            QCOMPARE(text2(), c.listing);
        }
        // Fewer than 21 matches never bring up the count question.
        QVERIFY(messages_->shown.empty());
    }

    void countQuestionComesAfterEvery21stMatch()
    {
        // 42 matches are exactly two groups of 21.
        WriteFile(kVocabulary, KeluEntries(42));
        QList<int> blocksAtQuestion;
        // onShow runs while the question is up, so this records how many blocks Text2 held at that
        // moment.
        messages_->onShow = [&] { blocksAtQuestion << text2().count(QLatin1String("\r\n\t")); };

        search(QStringLiteral("kelu"));
        // The prompt carries the running count. Because 42 is a multiple of 21, a question also
        // follows the last match.
        QCOMPARE(messages_->prompts(), QStringList({"21 entries", "42 entries"}));
        for (const ScriptedMessages::Shown &shown : messages_->shown) {
            QCOMPARE(shown.title, QStringLiteral("Search results"));
            QCOMPARE(shown.buttons, MessageButtons::OkCancel);
        }
        // 21 and 42 blocks: each group is already listed when its question comes, not after the
        // answer.
        QCOMPARE(blocksAtQuestion, QList<int>({21, 42}));
        QVERIFY(text2().startsWith(Block("kelu 1", "meaning 1") + Block("kelu 2", "meaning 2")));
        QVERIFY(text2().endsWith(Block("kelu 42", "meaning 42")));

        // The listing shows from its first line, with the rest a scroll away.
        QPlainTextEdit *box = Box(*window_, "Text2");
        QCOMPARE(box->textCursor().position(), 0);
        // QTRY waits for the layout to give the bar a range. A value of 0 then means the view
        // stays at the top even though the listing overflows.
        QTRY_VERIFY(box->verticalScrollBar()->maximum() > 0);
        QCOMPARE(box->verticalScrollBar()->value(), 0);
    }

    // The scroll bar ends where the last line meets the bottom of the box, never beyond it, at
    // every moment the listing can be seen: behind each count question and after the search.
    void scrollRangeEndsAtTheLastLine()
    {
        WriteFile(kVocabulary, KeluEntries(50));
        QPlainTextEdit *box = Box(*window_, "Text2");
        // QPlainTextEdit's scroll bar counts lines. When maximum plus pageStep equals the line
        // count, the last line meets the bottom of the box when scrolled to the end.
        const auto rangeEndsAtLastLine = [box] {
            const QScrollBar *bar = box->verticalScrollBar();
            return bar->value() == 0
                && bar->maximum() + bar->pageStep() == box->document()->lineCount();
        };
        QList<bool> exactAtQuestion;
        // With 50 entries the questions come at 21 and 42, and 8 more blocks are listed after the
        // second.
        messages_->onShow = [&] { exactAtQuestion << rangeEndsAtLastLine(); };

        search(QStringLiteral("kelu"));
        QCOMPARE(exactAtQuestion, QList<bool>({true, true}));
        QVERIFY(rangeEndsAtLastLine());
        // The listing must overflow, or the range check would hold with no scrolling at all.
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
    }

    void cancelEndsTheSearchWithTheListingKept()
    {
        WriteFile(kVocabulary, KeluEntries(50));
        // The first question is answered with Cancel.
        messages_->answers = {MessageCancel};
        search(QStringLiteral("kelu"));
        // Only one question is asked. Text2 keeps the 21 blocks listed so far, ending at entry 21,
        // and entries 22 to 50 are never listed.
        QCOMPARE(messages_->prompts(), QStringList({"21 entries"}));
        QCOMPARE(text2().count(QLatin1String("\r\n\t")), 21);
        QVERIFY(text2().endsWith(Block("kelu 21", "meaning 21")));
    }

    void missingFileIsSeededAfterTheNotice()
    {
        // No KELU.VOC is written in this test before the search.
        search(QStringLiteral("goopa"));
        QCOMPARE(
            messages_->prompts(), QStringList({"Sorry - File not found.  Creating new KELU.VOC"}));
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Kelulex"));
        QCOMPARE(messages_->shown[0].buttons, MessageButtons::Ok);
        // The first search lists nothing, even though the seeded file holds "goopa".
        QCOMPARE(text2(), QString());
        const QByteArray seeded = ReadFile(kVocabulary);
        // The size is checked before the full byte comparison.
        QCOMPARE(seeded.size(), 617);
        QCOMPARE(seeded, QByteArray::fromStdString(SeedFileContent()));

        search(QStringLiteral("goopa"));
        // The second search reads the seeded file and finds seed entry 2. The shown count stays at
        // 1, so the notice comes only while the file is missing.
        QCOMPARE(text2(), SeedBlock(2));
        QCOMPARE(messages_->shown.size(), size_t(1));
    }

    void fileBytesAreWindows1252BothWays()
    {
        // Raw single bytes in the phrase and meaning, then a plain second line that none of the
        // searches match.
        WriteFile(kVocabulary, "\"Caf\xE9 \x80 \xA0!\",\"\x93quoted\x94\"\r\n\"plain\",\"x\"\r\n");
        const QString listing = Block(
            QStringLiteral("Caf\u00E9 \u20AC \u00A0!"), QStringLiteral("\u201Cquoted\u201D"));
        // The lower-case and upper-case accented forms and the euro with its no-break space all
        // find the same entry. The search text is compared in its decoded form, ignoring case.
        for (const QString &text : {QStringLiteral("caf\u00E9"), QStringLiteral("CAF\u00C9"),
                 QStringLiteral("\u20AC \u00A0")}) {
            search(text);
            QCOMPARE(text2(), listing);
        }
        QVERIFY(messages_->shown.empty());
    }

    void unreadableFileIsReportedAndLeftAlone()
    {
        // A directory at the vocabulary's path makes reading fail.
        QVERIFY(QDir().mkdir(kVocabulary));
        search(QStringLiteral("kelu"));
        QCOMPARE(messages_->shown.size(), size_t(1));
        // The prompt begins with this fixed text and carries a reason after it.
        QVERIFY(messages_->shown[0].prompt.startsWith(QLatin1String("Cannot read KELU.VOC: ")));
        QCOMPARE(text2(), QString());
        // The directory is still there, so no seeded file was written over it.
        QVERIFY(QFileInfo(kVocabulary).isDir());
    }

    void textTheFileCannotHoldIsNotSearchedFor()
    {
        // "kept" makes it visible whether the refused search clears Text2.
        window_->SetBoxText(Box(*window_, "Text2"), QStringLiteral("kept"));
        // U+0101 has no byte in Windows-1252.
        search(QStringLiteral("kel\u0101"));
        QCOMPARE(messages_->prompts(),
            QStringList({"Cannot search KELU.VOC for this text: it holds the character "
                         "\"\u0101\" (U+0101), which the file's code page, Windows-1252, "
                         "cannot store."}));
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Kelulex"));
        QCOMPARE(text2(), QStringLiteral("kept"));
        // The text is refused before the file is touched: no notice, no seeding.
        QVERIFY(!QFile::exists(kVocabulary));
    }

private:
    // Puts text into Text1 and clicks "Search".
    void search(const QString &text)
    {
        window_->SetBoxText(Box(*window_, "Text1"), text);
        // Command1 is the "Search" button.
        QTest::mouseClick(Button(*window_, "Command1"), Qt::LeftButton);
    }
    // Reads through GetBoxText, so line breaks come back as CRLF.
    QString text2() { return window_->GetBoxText(Box(*window_, "Text2")); }
};

QTEST_MAIN(SearchButtonTest)
#include "search_button_test.moc"
