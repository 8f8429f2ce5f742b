// ShowMessage with the real message box, closed by a key or by its close box.
#include "window_test_support.h"

#include <QAbstractButton>

#include <optional>

using namespace kelu;
using namespace kelu::testing;

// Registers MessageButtons so it can be used as a QTest data column.
Q_DECLARE_METATYPE(kelu::MessageButtons)

class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { dir_.emplace(); }
    void cleanup() { dir_.reset(); }

    void answersByHowTheBoxIsClosed_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<int>("key"); // 0: the close box
        QTest::addColumn<int>("answer");
        const auto Ok = MessageButtons::Ok;
        const auto OkCancel = MessageButtons::OkCancel;
        // Enter takes the default OK and gives 1; Esc and the close box give 1 when OK stands
        // alone and 2 when Cancel is there.
        QTest::newRow("OK alone, Enter") << Ok << int(Qt::Key_Return) << 1;
        QTest::newRow("OK alone, Esc") << Ok << int(Qt::Key_Escape) << 1;
        QTest::newRow("OK alone, close box") << Ok << 0 << 1;
        QTest::newRow("OK and Cancel, Enter") << OkCancel << int(Qt::Key_Return) << 1;
        QTest::newRow("OK and Cancel, Esc") << OkCancel << int(Qt::Key_Escape) << 2;
        QTest::newRow("OK and Cancel, close box") << OkCancel << 0 << 2;
    }
    void answersByHowTheBoxIsClosed()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(int, key);
        QFETCH(int, answer);
        // A window built without a message script, so ShowMessage puts up a real QMessageBox.
        Form1 window;
        QVERIFY(ShowActive(window));

        // Registered before ShowMessage, whose box is modal and holds the call; the callback acts
        // on the box once it is shown.
        WhenBoxShows([&](QMessageBox &box) {
            QCOMPARE(box.buttons().size(), buttons == MessageButtons::Ok ? 1 : 2);
            if (key)
                QTest::keyClick(&box, Qt::Key(key));
            else
                box.close();
        });
        QCOMPARE(int(window.ShowMessage(QStringLiteral("12 entries"), buttons)), answer);
    }

    void boxHasNoIconOkByDefaultAndTheTitleAsked()
    {
        Form1 window;
        QVERIFY(ShowActive(window));
        struct Seen
        {
            QString title;
            QString text;
            QMessageBox::Icon icon;
            bool okIsDefault;
            Qt::TextFormat format;
            bool modal;
        };
        std::optional<Seen> seen;
        const auto record = [&](QMessageBox &box) {
            // OK being the default is read from its QPushButton; modal means both the flag and
            // being the active modal widget.
            seen = Seen {box.windowTitle(), box.text(), box.icon(),
                qobject_cast<QPushButton *>(box.button(QMessageBox::Ok))->isDefault(),
                box.textFormat(), box.isModal() && QApplication::activeModalWidget() == &box};
            // Esc closes the box so that ShowMessage returns and the test can go on.
            QTest::keyClick(&box, Qt::Key_Escape);
        };

        WhenBoxShows(record);
        window.ShowMessage(QStringLiteral("<b>21</b> entries\r\nnext line"),
            MessageButtons::OkCancel, QStringLiteral("Search results"));
        QVERIFY(seen);
        QCOMPARE(seen->title, QStringLiteral("Search results"));
        // Shown as written, markup and all, one line under the other.
        QCOMPARE(seen->text, QStringLiteral("<b>21</b> entries\nnext line"));
        // Plain text format keeps the markup from being rendered.
        QCOMPARE(seen->format, Qt::PlainText);
        QCOMPARE(seen->icon, QMessageBox::NoIcon);
        QVERIFY(seen->okIsDefault);
        QVERIFY(seen->modal);

        seen.reset();
        WhenBoxShows(record);
        // With no title given, the box uses Kelulex as its title and still makes OK the default.
        window.ShowMessage(QStringLiteral("Sorry"));
        QVERIFY(seen);
        QCOMPARE(seen->title, QStringLiteral("Kelulex"));
        QVERIFY(seen->okIsDefault);
    }

private:
    // Held in an optional so that init and cleanup can make and drop the temporary folder around
    // each test.
    std::optional<TempCurrentDir> dir_;
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
