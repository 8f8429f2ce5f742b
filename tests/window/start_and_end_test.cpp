// Start (the about message before the window), the about message and its three ways back, and
// the ways the program ends.
#include "window_test_support.h"

#include <QMenuBar>

#include <optional>

using namespace kelu;
using namespace kelu::testing;

namespace {

// The exact about text. Several lines keep a blank before their CRLF, and the test checks 11 CRLFs
// in all.
const QString kAbout = QStringLiteral("Vorundel - Kelu Edition\r\n"
                                      "\r\n"
                                      "This program is a simple lookup tool that \r\n"
                                      "searches a vocabulary 'KELU.VOC' for phrases\r\n"
                                      "from the search window.\r\n"
                                      "\r\n"
                                      "I hope you enjoy it!  For more tools and information \r\n"
                                      "on Science Fiction Languages visit the Omnilect\r\n"
                                      "project at\r\n"
                                      "\r\n"
                                      "   https://omnilect.example.org/\r\n");

} // namespace

// No shared window: each test builds its own Form1, on scripted messages or, in one test, on real
// message boxes.
class StartAndEndTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test runs in a fresh current folder, so the checks on kVocabulary see only what that
    // test did.
    void init() { dir_.emplace(); }
    void cleanup() { dir_.reset(); }

    void aboutMessageShowsBeforeTheWindow()
    {
        ScriptedMessages messages;
        Form1 window(messages);
        std::optional<bool> windowShownDuringMessage;
        // Records the window's visibility at the moment the message is shown.
        messages.onShow = [&] { windowShownDuringMessage = window.isVisible(); };

        window.start();
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].prompt, kAbout);
        // Counting CRLFs guards against the prompt's line breaks being turned into lone LFs.
        QCOMPARE(messages.shown[0].prompt.count(QLatin1String("\r\n")), 11);
        QCOMPARE(messages.shown[0].buttons, MessageButtons::Ok);
        QCOMPARE(messages.shown[0].title, QStringLiteral("Kelulex"));
        // Engaged and false: the message was shown while the window was still hidden.
        QCOMPARE(windowShownDuringMessage, std::optional<bool>(false));

        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text1"));
        // The window opens with focus in Text1 and a 730 by 320 client area.
        QCOMPARE(window.centralWidget()->size(), QSize(730, 320));
        // Starting creates no vocabulary file.
        QVERIFY(!QFile::exists(kVocabulary));
    }

    void realAboutBoxShowsAloneThenTheWindowOpens_data()
    {
        QTest::addColumn<int>("key"); // 0: the close box
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("close box") << 0;
    }
    void realAboutBoxShowsAloneThenTheWindowOpens()
    {
        QFETCH(int, key);
        // Built without ScriptedMessages, so a real QMessageBox appears. WhenBoxShows runs its
        // handler while the box is up.
        Form1 window;
        QStringList shownWithTheBox; // the classes of the visible windows
        QString text;
        QString title;
        WhenBoxShows([&](QMessageBox &box) {
            // Collects the classes of all visible top-level widgets. Only "QMessageBox" is
            // expected, so the window is not yet shown.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    shownWithTheBox << QLatin1String(widget->metaObject()->className());
            }
            text = box.text();
            title = box.windowTitle();
            // Dismisses the box by Enter, by Esc, or through its close box when key is 0.
            if (key)
                QTest::keyClick(&box, Qt::Key(key));
            else
                box.close();
        });

        window.start();
        QCOMPARE(shownWithTheBox, QStringList({"QMessageBox"}));
        QCOMPARE(title, QStringLiteral("Kelulex"));
        // The real box holds LF where the prompt had CRLF, so the expected text is converted the
        // same way.
        QCOMPARE(text, QString(kAbout).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), Box(window, "Text1"));
    }

    void aboutShowsAgainOnEachWayToIt_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("F1 in Text1")
            << Action([](Form1 &w) { QTest::keyClick(Box(w, "Text1"), Qt::Key_F1); });
        QTest::newRow("F1 in Text2") << Action([](Form1 &w) {
            Box(w, "Text2")->setFocus();
            QTest::keyClick(Box(w, "Text2"), Qt::Key_F1);
        });
        QTest::newRow("F1 on a button") << Action([](Form1 &w) {
            Button(w, "Command1")->setFocus();
            QTest::keyClick(Button(w, "Command1"), Qt::Key_F1);
        });
        QTest::newRow("File > About")
            << Action([](Form1 &w) { ChooseMenuItem(w, Menu(w, "fs"), Item(w, "hlp")); });
        QTest::newRow("click on the picture right of Text2") << Action([](Form1 &w) {
            // (680, 200) and (2, 2) lie on the central widget's picture where no control covers
            // it.
            QTest::mouseClick(w.centralWidget(), Qt::LeftButton, {}, QPoint(680, 200));
        });
        QTest::newRow("click on the picture at the top left") << Action([](Form1 &w) {
            QTest::mouseClick(w.centralWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        });
    }
    void aboutShowsAgainOnEachWayToIt()
    {
        QFETCH(Action, action);
        ScriptedMessages messages;
        Form1 window(messages);
        QVERIFY(ShowActive(window));

        action(window);
        // Run twice to show the about message comes back each time, not only once.
        action(window);
        QCOMPARE(messages.prompts(), QStringList({kAbout, kAbout}));
        QCOMPARE(messages.shown[1].title, QStringLiteral("Kelulex"));
        QCOMPARE(messages.shown[1].buttons, MessageButtons::Ok);
    }

    void clicksOnControlsAndTheMenuBarShowNoAbout()
    {
        ScriptedMessages messages;
        Form1 window(messages);
        QVERIFY(ShowActive(window));

        // On a box's frame as much as inside it.
        QTest::mouseClick(Box(window, "Text1"), Qt::LeftButton, {}, QPoint(0, 0));
        QTest::mouseClick(Box(window, "Text1")->viewport(), Qt::LeftButton);
        QTest::mouseClick(Box(window, "Text2"), Qt::LeftButton, {}, QPoint(0, 0));
        QTest::mouseClick(Box(window, "Text2")->viewport(), Qt::LeftButton);
        QTest::mouseClick(Button(window, "Command4"), Qt::LeftButton);
        QMenuBar *bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
        // Pressed on the picture but let go outside it: no click.
        QTest::mousePress(window.centralWidget(), Qt::LeftButton, {}, QPoint(680, 200));
        // Released at (-10, -10), outside the widget, so no click is made.
        QTest::mouseRelease(window.centralWidget(), Qt::LeftButton, {}, QPoint(-10, -10));
        QVERIFY(messages.shown.empty());
    }

    void programEnds_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("quit") << Action(
            [](Form1 &w) { QTest::mouseClick(Button(w, "Command3"), Qt::LeftButton); });
        QTest::newRow("F3 in Text1")
            << Action([](Form1 &w) { QTest::keyClick(Box(w, "Text1"), Qt::Key_F3); });
        QTest::newRow("F3 in Text2") << Action([](Form1 &w) {
            Box(w, "Text2")->setFocus();
            QTest::keyClick(Box(w, "Text2"), Qt::Key_F3);
        });
        QTest::newRow("File > Exit")
            << Action([](Form1 &w) { ChooseMenuItem(w, Menu(w, "fs"), Item(w, "ex")); });
        QTest::newRow("close box") << Action([](Form1 &w) { w.close(); });
    }
    void programEnds()
    {
        QFETCH(Action, action);
        ScriptedMessages messages;
        Form1 window(messages);
        QVERIFY(ShowActive(window));
        // Text1 holds text that was never added, and no file or message may result from ending.
        window.SetBoxText(Box(window, "Text1"), QStringLiteral("a phrase never added"));

        // The action is queued into the event loop, so exec returns only when the program ends. It
        // must end with code 0.
        QTimer::singleShot(0, &window, [&] { action(window); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(messages.shown.empty());
        QVERIFY(!QFile::exists(kVocabulary));
    }

private:
    // Optional so each test can create a new folder in init and drop it in cleanup.
    std::optional<TempCurrentDir> dir_;
};

QTEST_MAIN(StartAndEndTest)
#include "start_and_end_test.moc"
