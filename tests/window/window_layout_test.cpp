// The window as it opens: controls, texts, fonts, menus, tab order, picture and icon, and the
// two box operations GetBoxText and SetBoxText.
#include "window_test_support.h"

#include <QFontDatabase>

#include <QFontInfo>
#include <QMenuBar>
#include <QScrollBar>

#include <optional>

using namespace kelu;
using namespace kelu::testing;

namespace {

// Text1's first text, 162 characters long, with CRLF breaks, one of them mid-sentence after "It ".
const QString kPrompt = QStringLiteral(
    "Enter text to look up here and press enter or \"search button\".  Short words, or syllables "
    "work best.  It \r\nwill search in Basic, or Alien language vocabularies.\r\n");

// The controls' places in pixels, at 15 twips a pixel.
struct Control
{
    // Matched against the control's objectName.
    const char *name;
    // Geometry within the central widget. For example, Text1's left of 144 pixels is 2160 twips.
    QRect place;
    const char *caption; // nullptr for the two boxes
    // The family the control's font asks for; the face actually drawn is checked through StandIn.
    const char *family;
    qreal points;
    bool bold;
    bool italic;
};

// Command5 and Command6 start at y = 328, below the 320-pixel client area. All other controls lie
// inside it.
const Control kControls[] = {
    {"Text1", {144, 40, 481, 41}, nullptr, "MS Sans Serif", 8.25, false, false},
    {"Command1", {16, 40, 113, 41}, "Search", "MS Sans Serif", 8.25, false, false},
    {"Text2", {101, 104, 481, 177}, nullptr, "Arial", 12, true, false},
    {"Command3", {24, 280, 65, 29}, "quit", "Comic Sans MS", 9.75, false, false},
    {"Command4", {632, 48, 89, 29}, "clear search", "Comic Sans MS", 8.25, true, false},
    {"Command5", {496, 328, 137, 29}, "Add Phrase", "MS Sans Serif", 16.5, false, false},
    {"Command6", {304, 328, 185, 33}, "Edit Dictionary", "MS Sans Serif", 16.5, false, false},
    {"Command7", {632, 104, 89, 25}, "clear all ", "Comic Sans MS", 8.25, true, true},
};

// The face that draws a control's text: on Debian a stand-in for the missing Windows face; on
// Windows the face itself, but for the bitmaps of MS Sans Serif, which the scalable face
// Windows draws such text with replaces (the Debian stand-in under Wine, which lacks it).
QString StandIn(const QString &family)
{
    // Returns the first of the choices that is installed, or an empty QString if none is.
    // StandIn("Arial") gives Arial if installed, otherwise Liberation Sans.
    const QStringList faces = QFontDatabase::families();
    const auto first = [&faces](const QStringList &choices) {
        for (const QString &face : choices) {
            if (faces.contains(face))
                return face;
        }
        return QString();
    };
    if (family == QLatin1String("MS Sans Serif"))
        return first({"Microsoft Sans Serif", "Liberation Sans"});
    if (family == QLatin1String("Comic Sans MS"))
        return first({"Comic Sans MS", "Comic Neue"});
    return first({family, "Liberation Sans"});
}

} // namespace

class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir_.emplace();
        // messages_ is declared before window_, so it is destroyed after the window built on it.
        // cleanup also drops the window before its folder.
        window_.emplace(messages_);
    }
    void cleanup()
    {
        window_.reset();
        dir_.reset();
    }

    void controlsStandWhereTheWindowPutsThem()
    {
        QVERIFY(ShowActive(*window_));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Kelu Dictionary"));
        QCOMPARE(window_->centralWidget()->size(), QSize(730, 320));
        QVERIFY(!window_->isMinimized() && !window_->isMaximized());
        // Starts at (0, 0), so its height of 320 is where the area ends.
        const QRect clientArea = window_->centralWidget()->rect();

        QList<QRect> places;
        for (const Control &c : kControls) {
            QWidget *control = window_->findChild<QWidget *>(QLatin1String(c.name));
            QVERIFY2(control, c.name);
            QCOMPARE(control->parentWidget(), window_->centralWidget());
            QCOMPARE(control->geometry(), c.place);
            QVERIFY(control->isVisible() && control->isEnabled());
            // StrongFocus lets each control take focus by Tab and by click.
            QCOMPARE(control->focusPolicy(), Qt::StrongFocus);

            const QFont font = control->font();
            QCOMPARE(font.family(), QLatin1String(c.family));
            QCOMPARE(font.pointSizeF(), c.points);
            QCOMPARE(font.bold(), c.bold);
            QCOMPARE(font.italic(), c.italic);
            QVERIFY(!font.underline() && !font.strikeOut());
            // QFontInfo reports the face actually matched, which can differ from the family asked
            // for.
            const QFontInfo drawn(font);
            QCOMPARE(drawn.family(), StandIn(QLatin1String(c.family)));
            QVERIFY2(QFontDatabase::isSmoothlyScalable(drawn.family(), drawn.styleName()),
                "a face of bitmaps loses strokes at the window's sizes");

            if (c.caption) {
                auto *button = qobject_cast<QPushButton *>(control);
                QCOMPARE(button->text(), QLatin1String(c.caption));
                QVERIFY(!button->isDefault() && !button->autoDefault());
            }
            // Add Phrase and Edit Dictionary lie wholly below the designed client area.
            const bool belowTheArea
                = qstrcmp(c.name, "Command5") == 0 || qstrcmp(c.name, "Command6") == 0;
            // Each control lies either wholly inside the client area or wholly below it. Command5
            // at y = 328 gives top() >= 320.
            QCOMPARE(clientArea.contains(c.place), !belowTheArea);
            QCOMPARE(c.place.top() >= clientArea.height(), belowTheArea);
            // No two places overlap, checked against every control listed before this one.
            for (const QRect &other : places)
                QVERIFY2(!other.intersects(c.place), c.name);
            places << c.place;
        }
    }

    void boxesHoldTheirFirstTexts()
    {
        QPlainTextEdit *text1 = Box(*window_, "Text1");
        QPlainTextEdit *text2 = Box(*window_, "Text2");
        QCOMPARE(window_->GetBoxText(text1), kPrompt);
        QCOMPARE(kPrompt.size(), 162);
        const QString greeting = window_->GetBoxText(text2);
        QVERIFY(greeting.endsWith(QLatin1String("\r\n")));
        // The greeting in Text2 is exactly two words once trimmed.
        QCOMPARE(greeting.trimmed().split(QLatin1Char(' ')).size(), 2);

        for (QPlainTextEdit *box : {text1, text2}) {
            QVERIFY(!box->isReadOnly());
            QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        }
        // Only Text2 has a vertical scroll bar.
        QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(text2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void menusHoldTheirItemsAndKeys()
    {
        // Exactly two menus, in the order File, Edit.
        const QList<QAction *> menus = window_->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->menu(), Menu(*window_, "fs"));
        QCOMPARE(menus[1]->menu(), Menu(*window_, "e1"));

        struct Expected
        {
            const char *menu;
            QString title;
            QList<QAction *> items;
            QStringList captions;
            QList<QKeySequence> keys;
        };
        const Expected expected[] = {
            {"fs", "File", {Item(*window_, "ex"), Item(*window_, "hlp")}, {"Exit", "About"},
                {QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_F1)}},
            {"e1", "Edit", {Item(*window_, "evf"), Item(*window_, "acet")},
                {"Edit Vocabulary File", "Add Current Entry Text"},
                {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::Key_A)}},
        };
        for (const Expected &e : expected) {
            QMenu *menu = Menu(*window_, e.menu);
            QCOMPARE(menu->title(), e.title);
            QCOMPARE(menu->actions(), e.items);
            for (qsizetype i = 0; i < e.items.size(); ++i) {
                QAction *item = e.items[i];
                QCOMPARE(item->text(), e.captions[i]);
                QCOMPARE(item->shortcut(), e.keys[i]);
                // WindowShortcut makes each key work from any control in the window.
                QCOMPARE(item->shortcutContext(), Qt::WindowShortcut);
                QVERIFY(item->isVisible() && item->isEnabled() && !item->isCheckable());
                QVERIFY(!item->isSeparator());
            }
        }
    }

    void tabWalksTheControlsInOrderAndIsNeverTyped()
    {
        QVERIFY(ShowActive(*window_));
        QTRY_COMPARE(QApplication::focusWidget(), Box(*window_, "Text1"));
        // Tab from Text1 walks through these in turn and wraps back to Text1.
        const QStringList order = {"Command1", "Text2", "Command3", "Command4", "Command5",
            "Command6", "Command7", "Text1"};
        for (const QString &next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
        // Reversed, the list starts with Text1, which is dropped because focus is already there.
        // Shift+Tab from Command1 wraps to Text1, which is appended. The walk is Command7,
        // Command6, …, Command1, then Text1.
        QStringList backwards = order;
        std::reverse(backwards.begin(), backwards.end());
        backwards.removeFirst();
        backwards << QStringLiteral("Text1");
        for (const QString &previous : backwards) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), previous);
        }
        // Text1 unchanged and no tab in Text2 show the Tab keys moved focus instead of being
        // typed.
        QCOMPARE(window_->GetBoxText(Box(*window_, "Text1")), kPrompt);
        QVERIFY(!window_->GetBoxText(Box(*window_, "Text2")).contains(QLatin1Char('\t')));
    }

    void pictureIsDrawnUnscaledFromTheTopLeftAtEverySize()
    {
        // The picture is larger than any window size used here, so it never runs out at the edges.
        const QImage picture(QStringLiteral(":/background.jpg"));
        QCOMPARE(picture.size(), QSize(2048, 1536));
        QVERIFY(ShowActive(*window_));
        QWidget *area = window_->centralWidget();

        // A grabbed pixel matches the picture at the same point only if the picture is drawn
        // unscaled from the top left.
        const auto pictureShowsAt = [&](QPoint point) {
            const QImage shot = area->grab().toImage();
            return shot.pixel(point) == picture.pixel(point);
        };
        // Points that no control covers, right of Text2 and below the buttons.
        QVERIFY(pictureShowsAt({0, 0}));
        QVERIFY(pictureShowsAt({700, 200}));
        // The bottom-right pixel of the 730 by 320 area.
        QVERIFY(pictureShowsAt({729, 319}));

        // Taller and wider: nothing moves or grows, more of the picture and the two buttons
        // below show.
        window_->resize(1200, 800);
        // QTRY waits for the central widget to take the new width.
        QTRY_COMPARE(area->size().width(), 1200);
        QVERIFY(pictureShowsAt({1100, 700}));
        QVERIFY(pictureShowsAt({700, 200}));
        for (const Control &c : kControls)
            QCOMPARE(window_->findChild<QWidget *>(QLatin1String(c.name))->geometry(), c.place);
        // Command6 sits below the first 320 pixels and now shows over the picture, so its centre
        // pixel differs.
        const QImage shot = area->grab().toImage();
        QVERIFY(shot.pixel(Button(*window_, "Command6")->geometry().center())
            != picture.pixel(Button(*window_, "Command6")->geometry().center()));
    }

    void iconIsTheOneImage()
    {
        const QIcon icon = window_->windowIcon();
        // The icon has one size only, 230 by 250.
        QCOMPARE(icon.availableSizes(), QList<QSize> {QSize(230, 250)});
        const QImage image = icon.pixmap(QSize(230, 250)).toImage();
        // Both images are converted to RGB32, so differences in storage format do not fail the
        // comparison.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
            QImage(QStringLiteral(":/kelu.png")).convertToFormat(QImage::Format_RGB32));
        QVERIFY(!QImage(QStringLiteral(":/kelu.png")).hasAlphaChannel());
    }

    void boxTextsGoThroughWholeWithCrLf()
    {
        // Line breaks, tabs, blanks at the ends, a no-break space and the code page's
        // letters come back as they were set.
        const QString text
            = QStringLiteral("\r\n  first\u00A0line \r\n\tsecond \u20AC \u00E9\r\n\r\nlast\r\n");
        for (const char *name : {"Text1", "Text2"}) {
            window_->SetBoxText(Box(*window_, name), text);
            QCOMPARE(window_->GetBoxText(Box(*window_, name)), text);
            // An empty text also survives the round trip.
            window_->SetBoxText(Box(*window_, name), QString());
            QCOMPARE(window_->GetBoxText(Box(*window_, name)), QString());
        }
    }

    void longTextShowsFromItsFirstLine()
    {
        QVERIFY(ShowActive(*window_));
        QPlainTextEdit *text2 = Box(*window_, "Text2");
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        text2->setFocus();
        // Ctrl+End moves the caret and the view to the end first, so the checks show that
        // SetBoxText brings both back to the start.
        QTest::keyClick(text2, Qt::Key_End, Qt::ControlModifier); // caret and view at the end
        // 200 lines joined with CRLF, enough to overflow the box.
        window_->SetBoxText(text2, lines.join(QLatin1String("\r\n")));

        QCOMPARE(text2->textCursor().position(), 0);
        QScrollBar *bar = text2->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        // The point near the viewport's top left lies in the first line.
        QCOMPARE(text2->cursorForPosition(QPoint(5, 5)).blockNumber(), 0);
    }

private:
    std::optional<TempCurrentDir> dir_;
    ScriptedMessages messages_;
    // Optional so it can be built on messages_ in init and destroyed in cleanup before the folder.
    std::optional<Form1> window_;
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
