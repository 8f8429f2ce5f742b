// "clear search" empties Text1; "clear all " empties both boxes; neither touches the file.
#include "window_test_support.h"

#include <optional>

using namespace kelu;
using namespace kelu::testing;

class ClearingTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test runs in a fresh temporary current folder, so the vocabulary file is absent unless
    // the row writes it.
    void init() { dir_.emplace(); }
    void cleanup() { dir_.reset(); }

    void buttonsEmptyTheirBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("emptiesText2");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("clear search") << "Command4" << false << false;
        QTest::newRow("clear all") << "Command7" << true << false;
        // Rows with a file check that clearing neither rewrites nor removes it; rows without one
        // check that clearing does not create it.
        QTest::newRow("clear search, with a file") << "Command4" << false << true;
        QTest::newRow("clear all, with a file") << "Command7" << true << true;
    }
    void buttonsEmptyTheirBoxes()
    {
        QFETCH(QString, button);
        QFETCH(bool, emptiesText2);
        QFETCH(bool, fileExists);
        const QByteArray vocabulary = "\"a\",\"b\"\r\n";
        if (fileExists)
            WriteFile(kVocabulary, vocabulary);
        ScriptedMessages messages;
        Form1 window(messages);
        QVERIFY(ShowActive(window));
        // Text2 as a listing and a typed meaning leave it: every character kept.
        const QString text2 = QStringLiteral("\r\nGoopa.\r\n\tHi. [Ewok]\r\n typed \u00E9");
        window.SetBoxText(Box(window, "Text2"), text2);

        // A second click does what the first did.
        for (int click = 0; click < 2; ++click) {
            // The button is found by object name: Command4 clears Text1 only, and Command7 clears
            // both boxes.
            QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
            QCOMPARE(window.GetBoxText(Box(window, "Text1")), QString());
            QCOMPARE(window.GetBoxText(Box(window, "Text2")), emptiesText2 ? QString() : text2);
        }
        // Clearing never shows a message box.
        QVERIFY(messages.shown.empty());
        QCOMPARE(QFile::exists(kVocabulary), fileExists);
        if (fileExists)
            QCOMPARE(ReadFile(kVocabulary), vocabulary);
    }

private:
    // Held in an optional so that init and cleanup can create and drop the folder around each
    // test.
    std::optional<TempCurrentDir> dir_;
};

QTEST_MAIN(ClearingTest)
#include "clearing_test.moc"
