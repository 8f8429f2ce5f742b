#include "form1.h"

#include "client_area.h"
#include "search.h"
#include "text_editor.h"
#include "vocabulary_file.h"
#include "windows_1252.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelu {

namespace {

constexpr TypedCode kEnter = 13;
constexpr TypedCode kDoubleQuote = 34;
constexpr TypedCode kApostrophe = 39;

constexpr QSize kClientSize(730, 320);

const QString kPrompt = QStringLiteral(
    "Enter text to look up here and press enter or \"search button\".  Short words, or syllables "
    "work best.  It \r\nwill search in Basic, or Alien language vocabularies.\r\n");
const QString kGreeting = QStringLiteral("Tiru kelu\r\n");

// The about message, a CR LF after each line.
constexpr const char *kAboutLines[] = {
    "Vorundel - Kelu Edition",
    "",
    "This program is a simple lookup tool that ",
    "searches a vocabulary 'KELU.VOC' for phrases",
    "from the search window.",
    "",
    "I hope you enjoy it!  For more tools and information ",
    "on Science Fiction Languages visit the Omnilect",
    "project at",
    "",
    "   https://omnilect.example.org/",
};

// The window's faces come with Windows; elsewhere the nearest free faces stand in for them:
// Liberation Sans has the metrics of Arial, and Comic Neue is drawn after Comic Sans MS. A
// substitute is used only where the face itself is missing, or has no outlines: Windows' own
// MS Sans Serif is bitmaps in a few sizes, which lose strokes at 8.25 points, and Windows draws
// such text with the scalable Microsoft Sans Serif. Wine lacks that face, and its Tahoma loses
// the capital I at these sizes, so there Liberation Sans stands in, as on Debian.
void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

// Sizes in points with their fraction: the window's sizes (8.25, 9.75, 16.5) are not whole.
QFont ControlFont(const QString &family, qreal points, bool bold = false, bool italic = false)
{
    QFont font(family);
    font.setStyleStrategy(QFont::ForceOutline);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The system's words (a reason from the vocabulary file's operations) as a text.
QString SystemText(const std::string &text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// A character for a message: itself in double quotes, then its number, as "x" (U+0078).
QString CharacterName(char32_t character)
{
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(QString::fromUcs4(&character, 1),
            QString::number(character, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace

// The window's three services for the search: Text2 as the result box, and the message box as
// the count question and as the notice.
//
// The search runs from start to end inside the click, without returning to the event loop, so
// the box can be seen only behind a message and once the search ends. Blocks wait in listed_
// until then and go into Text2 together, the box sizing its scroll range and laying out its last
// page once for them all; inserting each block on its own would do both, and post a queued
// change of the scroll bar, once a block.
class Form1::SearchServices : public ResultBox, public CountQuestion, public Notice
{
public:
    explicit SearchServices(Form1 &window)
        : window_(window)
    {
    }

    void Empty() override
    {
        listed_.clear();
        window_.SetBoxText(window_.Text2, QString());
    }
    void Append(std::string_view block) override { AppendFromWindows1252(block, listed_); }
    bool Ask(std::string_view prompt, std::string_view title) override
    {
        showListed();
        return window_.ShowMessage(QLatin1String(prompt.data(), qsizetype(prompt.size())),
                   MessageButtons::OkCancel, QLatin1String(title.data(), qsizetype(title.size())))
            == MessageOk;
    }
    void Show(std::string_view prompt) override
    {
        showListed();
        window_.ShowMessage(SystemText(std::string(prompt)));
    }

    // Puts every block appended since the box was last shown at the end of Text2.
    void showListed()
    {
        if (listed_.isEmpty())
            return;
        window_.appendToText2(listed_);
        listed_.clear();
    }

private:
    Form1 &window_;
    // The blocks appended since the box was last shown, as text.
    QString listed_;
};

Form1::Form1()
    : Form1(nullptr)
{
}

Form1::Form1(Messages &messages)
    : Form1(&messages)
{
}

Form1::Form1(Messages *messages)
    : messages_(messages)
{
    if (!messages_) {
        ownMessages_ = std::make_unique<BoxMessages>(this);
        messages_ = ownMessages_.get();
    }
    InstallFontSubstitutes();
    setWindowTitle(QStringLiteral("Kelu Dictionary"));
    setWindowIcon(QIcon(QStringLiteral(":/kelu.png")));

    createControls();
    createMenus();
    connectCommands();

    resize(sizeHint());
    Text1->setFocus();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    clientArea = new ClientArea(QStringLiteral(":/background.jpg"), kClientSize);
    setCentralWidget(clientArea);

    const auto makeBox = [this](const char *name, QRect place, const QFont &font,
                             Qt::ScrollBarPolicy verticalBar) {
        auto *box = new QPlainTextEdit(clientArea);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(place);
        box->setFont(font);
        box->setVerticalScrollBarPolicy(verticalBar);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setTabChangesFocus(true);
        box->installEventFilter(this);
        return box;
    };
    const auto makeButton
        = [this](const char *name, const char *caption, QRect place, const QFont &font) {
              auto *button = new QPushButton(QLatin1String(caption), clientArea);
              button->setObjectName(QLatin1String(name));
              button->setGeometry(place);
              button->setFont(font);
              button->setAutoDefault(false);
              return button;
          };

    // Made in tab order, which is the order of the focus chain.
    Text1 = makeBox("Text1", {144, 40, 481, 41}, ControlFont(QStringLiteral("MS Sans Serif"), 8.25),
        Qt::ScrollBarAlwaysOff);
    Command1 = makeButton("Command1", "Search", {16, 40, 113, 41},
        ControlFont(QStringLiteral("MS Sans Serif"), 8.25));
    Text2 = makeBox("Text2", {101, 104, 481, 177}, ControlFont(QStringLiteral("Arial"), 12, true),
        Qt::ScrollBarAlwaysOn);
    Command3 = makeButton(
        "Command3", "quit", {24, 280, 65, 29}, ControlFont(QStringLiteral("Comic Sans MS"), 9.75));
    Command4 = makeButton("Command4", "clear search", {632, 48, 89, 29},
        ControlFont(QStringLiteral("Comic Sans MS"), 8.25, true));
    // Add Phrase and Edit Dictionary lie below the designed client area: they show only when the
    // user makes the window taller, and the Edit menu holds both commands.
    Command5 = makeButton("Command5", "Add Phrase", {496, 328, 137, 29},
        ControlFont(QStringLiteral("MS Sans Serif"), 16.5));
    Command6 = makeButton("Command6", "Edit Dictionary", {304, 328, 185, 33},
        ControlFont(QStringLiteral("MS Sans Serif"), 16.5));
    Command7 = makeButton("Command7", "clear all ", {632, 104, 89, 25},
        ControlFont(QStringLiteral("Comic Sans MS"), 8.25, true, true));

    SetBoxText(Text1, kPrompt);
    SetBoxText(Text2, kGreeting);
}

void Form1::createMenus()
{
    const auto makeItem
        = [](QMenu *menu, const char *name, const char *caption, const QKeySequence &key) {
              QAction *item = menu->addAction(QLatin1String(caption));
              item->setObjectName(QLatin1String(name));
              item->setShortcut(key);
              return item;
          };

    fs = menuBar()->addMenu(QStringLiteral("File"));
    fs->setObjectName(QStringLiteral("fs"));
    ex = makeItem(fs, "ex", "Exit", Qt::Key_F3);
    hlp = makeItem(fs, "hlp", "About", Qt::Key_F1);

    e1 = menuBar()->addMenu(QStringLiteral("Edit"));
    e1->setObjectName(QStringLiteral("e1"));
    evf = makeItem(e1, "evf", "Edit Vocabulary File", Qt::CTRL | Qt::Key_E);
    acet = makeItem(e1, "acet", "Add Current Entry Text", Qt::CTRL | Qt::Key_A);
}

void Form1::connectCommands()
{
    connect(Command1, &QPushButton::clicked, this, &Form1::search);
    connect(Command3, &QPushButton::clicked, this, &Form1::quit);
    connect(Command4, &QPushButton::clicked, this, &Form1::clearSearch);
    connect(Command5, &QPushButton::clicked, this, &Form1::addEntry);
    connect(Command6, &QPushButton::clicked, this, &Form1::editVocabularyFile);
    connect(Command7, &QPushButton::clicked, this, &Form1::clearAll);
    connect(clientArea, &ClientArea::clicked, this, &Form1::about);

    connect(ex, &QAction::triggered, this, &Form1::quit);
    connect(hlp, &QAction::triggered, this, &Form1::about);
    connect(evf, &QAction::triggered, this, &Form1::editVocabularyFile);
    connect(acet, &QAction::triggered, this, &Form1::addEntry);
}

void Form1::start()
{
    form1Load();
    show();
    // Without a window manager show() leaves the window inactive, and then neither the focus
    // nor the shortcut keys work; a desktop activates a new window the same way.
    activateWindow();
}

void Form1::form1Load()
{
    about();
}

QString Form1::GetBoxText(const QPlainTextEdit *box) const
{
    // Block by block rather than toPlainText(), which turns no-break spaces into blanks.
    QString text;
    const QTextDocument *document = box->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += QLatin1String("\r\n");
        text += block.text();
    }
    // Shift+Enter breaks a line inside a block.
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

void Form1::SetBoxText(QPlainTextEdit *box, const QString &text)
{
    box->setPlainText(text);
    box->moveCursor(QTextCursor::Start);
}

MessageAnswer Form1::ShowMessage(
    const QString &prompt, MessageButtons buttons, const QString &title)
{
    return messages_->show(
        prompt, buttons, title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title);
}

void Form1::text1KeyPress(TypedCode &code)
{
    if (code == kEnter) {
        search();
        code = 0;
    }
    if (code == kDoubleQuote)
        code = kApostrophe;
}

void Form1::text2KeyPress(TypedCode &code)
{
    if (code == kDoubleQuote)
        code = kApostrophe;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QPlainTextEdit *>(watched);
    if (box && (box == Text1 || box == Text2)) {
        // The boxes claim some keys for themselves (Ctrl+A selects all) before the shortcut
        // map sees them; the menu's keys must reach the menu from the boxes too.
        if (event->type() == QEvent::ShortcutOverride
            && isMenuShortcut(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            return filterTypedKey(box, static_cast<QKeyEvent *>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Form1::isMenuShortcut(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (const QAction *item : {ex, hlp, evf, acet}) {
        if (item->shortcut() == pressed)
            return true;
    }
    return false;
}

// Hands a typed character to the box's KeyPress handler. Gives false, letting the box take the
// key as usual, when the key types no character of the code page or the handler left its code
// as it was; otherwise the box has taken the character of the new code (none for 0) instead.
bool Form1::filterTypedKey(QPlainTextEdit *box, const QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.size() != 1)
        return false;
    const std::optional<unsigned char> byte = Windows1252Code(typed.front().unicode());
    if (!byte)
        return false;

    TypedCode code = *byte;
    if (box == Text1)
        text1KeyPress(code);
    else
        text2KeyPress(code);
    if (code == *byte)
        return false;
    if (code != 0)
        box->insertPlainText(FromWindows1252(std::string(1, static_cast<char>(code))));
    return true;
}

// Adds blocks at the end of Text2 without setting the whole text anew, which would take longer
// the more the box already holds; the caret stays at the start and the first line in view, as
// after SetBoxText.
void Form1::appendToText2(const QString &blocks)
{
    QTextDocument *document = Text2->document();
    // Listed text is not the user's typing: keep it off the undo stack, as setPlainText does.
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    // Inside one edit the cursor does not work out where on screen it stands, which would lay
    // out the box's last line; the box takes the change once, at its end.
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    end.insertText(blocks);
    end.endEditBlock();
    document->setUndoRedoEnabled(true);
    // A caret at the end of an empty box moves along with the text; bring it back.
    if (Text2->textCursor().position() != 0)
        Text2->moveCursor(QTextCursor::Start);
}

// The text of box as the vocabulary file's bytes; or, when it holds a character that the file's
// code page cannot store, shows failure followed by the reason, naming the character as what
// holds it, and gives nothing.
std::optional<std::string> Form1::fileBytes(
    const QPlainTextEdit *box, const QString &what, const QString &failure)
{
    std::string bytes;
    if (const std::optional<char32_t> missing = ToWindows1252(GetBoxText(box), bytes)) {
        ShowMessage(failure
            + QStringLiteral("%1 holds the character %2, which the file's code page, "
                             "Windows-1252, cannot store.")
                  .arg(what, CharacterName(*missing)));
        return std::nullopt;
    }
    return bytes;
}

void Form1::search()
{
    const std::optional<std::string> searchText = fileBytes(Text1, QStringLiteral("it"),
        QStringLiteral("Cannot search %1 for this text: ").arg(kVocabularyFileName));
    if (!searchText)
        return;
    SearchServices services(*this);
    RunSearch(*searchText, services, services, services);
    services.showListed();
}

void Form1::about()
{
    QString text;
    for (const char *line : kAboutLines) {
        text += QLatin1String(line);
        text += QLatin1String("\r\n");
    }
    ShowMessage(text);
}

void Form1::addEntry()
{
    const QString failure = QStringLiteral("Cannot add the entry to %1: ").arg(kVocabularyFileName);
    const std::optional<std::string> phrase
        = fileBytes(Text1, QStringLiteral("the phrase"), failure);
    if (!phrase)
        return;
    const std::optional<std::string> meaning
        = fileBytes(Text2, QStringLiteral("the meaning"), failure);
    if (!meaning)
        return;

    const WriteResult written = AppendEntry(*phrase, *meaning);
    if (!written) {
        ShowMessage(failure + SystemText(written.reason));
        return;
    }
    SetBoxText(Text1, QString());
    SetBoxText(Text2, QString());
}

void Form1::editVocabularyFile()
{
    const EditorStart started = StartTextEditor();
    if (!started.ok) {
        ShowMessage(QStringLiteral("Cannot start the text editor on %1: %2")
                        .arg(kVocabularyFileName, started.reason));
    }
}

void Form1::clearSearch()
{
    SetBoxText(Text1, QString());
}

void Form1::clearAll()
{
    SetBoxText(Text1, QString());
    SetBoxText(Text2, QString());
}

void Form1::quit()
{
    QCoreApplication::quit();
}

} // namespace kelu
