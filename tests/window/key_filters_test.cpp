// The KeyPress handlers of the two boxes, called directly and reached by typed keys.
#include "window_test_support.h"

#include "vocabulary_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>

#include <optional>

using namespace kelu;
using namespace kelu::testing;

namespace {

// The notice a search shows when there is no vocabulary file; the search then seeds one, as the
// 617-byte check further down confirms.
const QString kNotFound = QStringLiteral("Sorry - File not found.  Creating new KELU.VOC");

} // namespace

class KeyFiltersTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void handlersReplaceOrSwallowTheCode_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("searches");
        // Columns: the box, the code handed to its handler, the code left after the call, and how
        // many searches ran. Enter in Text1 is swallowed as 0 and searches once. A double quote
        // becomes an apostrophe, 39, in both boxes. Every other code, Enter in Text2 included,
        // passes unchanged.
        QTest::newRow("Text1, Enter") << "Text1" << 13 << 0 << 1;
        QTest::newRow("Text1, double quote") << "Text1" << 34 << 39 << 0;
        QTest::newRow("Text1, apostrophe") << "Text1" << 39 << 39 << 0;
        QTest::newRow("Text1, line feed") << "Text1" << 10 << 10 << 0;
        QTest::newRow("Text1, left double quotation mark") << "Text1" << 0x93 << 0x93 << 0;
        QTest::newRow("Text1, a letter") << "Text1" << 65 << 65 << 0;
        QTest::newRow("Text2, Enter") << "Text2" << 13 << 13 << 0;
        QTest::newRow("Text2, double quote") << "Text2" << 34 << 39 << 0;
        QTest::newRow("Text2, line feed") << "Text2" << 10 << 10 << 0;
    }
    void handlersReplaceOrSwallowTheCode()
    {
        QFETCH(QString, box);
        QFETCH(int, code);
        QFETCH(int, left);
        QFETCH(int, searches);
        // The handler may rewrite the code it is given, so the value after the call is what
        // reaches the box.
        TypedCode typed = static_cast<TypedCode>(code);
        if (box == QLatin1String("Text1"))
            window_->text1KeyPress(typed);
        else
            window_->text2KeyPress(typed);
        QCOMPARE(int(typed), left);
        // With no vocabulary file each search shows the notice.
        QCOMPARE(messages_->prompts(), QStringList(searches, kNotFound));
    }

    void enterInText1SearchesOnceAndIsSwallowed()
    {
        WriteFile(kVocabulary, QByteArray::fromStdString(SeedFileContent()));
        type("Text1", QStringLiteral("goopa"));
        // A typed Return must search the seed file and list its goopa entry, while Text1 gets no
        // line break.
        QTest::keyClick(Box(*window_, "Text1"), Qt::Key_Return);
        QCOMPARE(text("Text1"), QStringLiteral("goopa"));
        QCOMPARE(text("Text2"), QStringLiteral("\r\nGoopa.\r\n\tHi. [Ewok]\r\n"));

        // The next key is one of its own: a double quote becomes an apostrophe.
        QTest::keyClick(Box(*window_, "Text1"), '"');
        QCOMPARE(text("Text1"), QStringLiteral("goopa'"));
        QVERIFY(messages_->shown.empty());
    }

    void enterIsSwallowedWhateverTheSearchEndsIn()
    {
        // Cancel at the count question.
        WriteFile(kVocabulary, QByteArray("\"kelu\",\"k\"\r\n").repeated(30));
        messages_->answers = {MessageCancel};
        type("Text1", QStringLiteral("kelu"));
        QTest::keyClick(Box(*window_, "Text1"), Qt::Key_Enter);
        // The thirty matches bring a count question, answered Cancel; Text2 still lists 21
        // entries, and Text1 keeps no line break.
        QCOMPARE(messages_->prompts(), QStringList({"21 entries"}));
        QCOMPARE(text("Text1"), QStringLiteral("kelu"));
        QCOMPARE(text("Text2").count(QLatin1String("\r\n\t")), 21);

        // No vocabulary file: the notice, the seeded file, and still no line break.
        QVERIFY(QFile::remove(kVocabulary));
        messages_->shown.clear();
        QTest::keyClick(Box(*window_, "Text1"), Qt::Key_Return);
        QCOMPARE(messages_->prompts(), QStringList({kNotFound}));
        // 617 bytes is the seed file's size, so this Enter seeded it.
        QCOMPARE(ReadFile(kVocabulary).size(), 617);
        QCOMPARE(text("Text1"), QStringLiteral("kelu"));
    }

    void enterInText2StartsALineAndSearchesNothing()
    {
        type("Text2", QStringLiteral("one"));
        QTest::keyClick(Box(*window_, "Text2"), Qt::Key_Return);
        QTest::keyClicks(Box(*window_, "Text2"), QStringLiteral("two"));
        QCOMPARE(text("Text2"), QStringLiteral("one\r\ntwo"));
        // Return and Shift+Return both start a line in Text2, stored as CR LF, and neither one
        // searches or creates the file.
        QTest::keyClick(Box(*window_, "Text2"), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(Box(*window_, "Text2"), QStringLiteral("three"));
        QCOMPARE(text("Text2"), QStringLiteral("one\r\ntwo\r\nthree"));
        QVERIFY(messages_->shown.empty());
        QVERIFY(!QFile::exists(kVocabulary));
    }

    void typedDoubleQuotesBecomeApostrophesInBothBoxes()
    {
        for (const char *name : {"Text1", "Text2"}) {
            type(name, QString());
            QTest::keyClicks(Box(*window_, name), QStringLiteral("say \"hi\" 'x'"));
            // Typographic quotation marks have other codes and pass.
            QTest::sendKeyEvent(QTest::Click, Box(*window_, name), Qt::Key_unknown,
                QStringLiteral("\u201C"), Qt::NoModifier);
            QCOMPARE(text(name), QStringLiteral("say 'hi' 'x'\u201C"));
        }
        QVERIFY(messages_->shown.empty());
    }

    void pastedDoubleQuotesAreKept()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("say \"hi\""));
        for (const char *name : {"Text1", "Text2"}) {
            type(name, QString());
            // Ctrl+V does not go through the key handlers, so a pasted double quote stays a double
            // quote.
            QTest::keyClick(Box(*window_, name), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(text(name), QStringLiteral("say \"hi\""));
        }
    }

private:
    // Sets the box's text, puts the caret at its end and gives it the focus.
    void type(const char *name, const QString &text)
    {
        QPlainTextEdit *box = Box(*window_, name);
        window_->SetBoxText(box, text);
        box->setFocus();
        // The caret goes to the end so that typed keys add after any existing text.
        box->moveCursor(QTextCursor::End);
    }
    QString text(const char *name) { return window_->GetBoxText(Box(*window_, name)); }
};

QTEST_MAIN(KeyFiltersTest)
#include "key_filters_test.moc"
