// Form1, the program's one window: the entry box, the result box, six push buttons, two menus,
// the background picture, and the commands behind them.
#pragma once

#include "messages.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QKeyEvent;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kelu {

class ClientArea;

// The title of every message box that has none of its own.
inline constexpr const char *kApplicationTitle = "Kelulex";

// The code of a character typed into a text box, in Windows-1252. A box's KeyPress handler may
// replace it; the box then takes the character of the code left, and nothing for 0.
using TypedCode = std::int16_t;

class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // The window with real message boxes.
    Form1();
    // The window showing its messages through messages, which must outlive it.
    explicit Form1(Messages &messages);
    ~Form1() override;

    // Runs the Load (the about message, while the window is still hidden), then shows the window
    // where the system places it, active, with the focus in Text1.
    void start();

    // The Load of the window: shows the about message and returns when it is closed.
    void form1Load();

    // The whole text of Text1 or Text2, line breaks as CR LF.
    QString GetBoxText(const QPlainTextEdit *box) const;
    // Replaces the whole text of box; the caret goes to the start, so the first line shows.
    void SetBoxText(QPlainTextEdit *box, const QString &text);
    // Shows a modal message box with no icon, OK the default, under title, or under the
    // application title when title is empty; gives MessageOk or MessageCancel.
    MessageAnswer ShowMessage(const QString &prompt, MessageButtons buttons = MessageButtons::Ok,
        const QString &title = QString());

    // The KeyPress of Text1: Enter runs the search and is swallowed; a double quote becomes an
    // apostrophe.
    void text1KeyPress(TypedCode &code);
    // The KeyPress of Text2: a double quote becomes an apostrophe.
    void text2KeyPress(TypedCode &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void search();
    void about();
    void addEntry();
    void editVocabularyFile();
    void clearSearch();
    void clearAll();
    void quit();

private:
    class SearchServices;

    // The window showing its messages through messages, or through its own real boxes when null.
    explicit Form1(Messages *messages);
    void createControls();
    void createMenus();
    void connectCommands();

    bool isMenuShortcut(const QKeyEvent *event) const;
    bool filterTypedKey(QPlainTextEdit *box, const QKeyEvent *event);
    void appendToText2(const QString &blocks);
    std::optional<std::string> fileBytes(
        const QPlainTextEdit *box, const QString &what, const QString &failure);

    std::unique_ptr<Messages> ownMessages_;
    Messages *messages_;

    ClientArea *clientArea = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPlainTextEdit *Text2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;

    QMenu *fs = nullptr;
    QAction *ex = nullptr;
    QAction *hlp = nullptr;
    QMenu *e1 = nullptr;
    QAction *evf = nullptr;
    QAction *acet = nullptr;
};

} // namespace kelu
