// Shared pieces of the window tests: a fresh current directory for every test, scripted
// answers for the message box, and ways to reach the real window's parts.
#pragma once

#include "form1.h"
#include "messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kelu::testing {

// Makes a new empty folder the current directory, as the program runs in the folder of its
// KELU.VOC, and goes back on destruction; the repository is never touched.
class TempCurrentDir
{
public:
    TempCurrentDir()
        : previous_(QDir::currentPath())
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
    }
    ~TempCurrentDir() { QDir::setCurrent(previous_); }
    QString path() const { return dir_.path(); }

private:
    QString previous_;
    QTemporaryDir dir_;
};

inline constexpr const char *kVocabulary = "KELU.VOC";

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A message box that records what it was asked to show and answers from a script (OK once
// the script runs out), running onShow first while the "box" is up.
struct ScriptedMessages : Messages
{
    struct Shown
    {
        QString prompt;
        MessageButtons buttons;
        QString title;
    };
    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;
    std::function<void()> onShow;

    MessageAnswer show(const QString &prompt, MessageButtons buttons, const QString &title) override
    {
        shown.push_back({prompt, buttons, title});
        if (onShow)
            onShow();
        if (answers.empty())
            return MessageOk;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QStringList prompts() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list << s.prompt;
        return list;
    }
};

inline QPlainTextEdit *Box(Form1 &window, const char *name)
{
    return window.findChild<QPlainTextEdit *>(QLatin1String(name));
}

inline QPushButton *Button(Form1 &window, const char *name)
{
    return window.findChild<QPushButton *>(QLatin1String(name));
}

inline QAction *Item(Form1 &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

inline QMenu *Menu(Form1 &window, const char *name)
{
    return window.findChild<QMenu *>(QLatin1String(name));
}

// Shows the window as the program does at start, without its Load, and waits until it is
// active, so that the focus and the shortcut keys work.
inline bool ShowActive(Form1 &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The base of tests that drive a shown, active window in a fresh current directory, its
// messages answered from a script: init() calls openWindow(), cleanup() closeWindow().
class WindowTest : public QObject
{
protected:
    bool openWindow()
    {
        dir_.emplace();
        messages_.emplace();
        window_.emplace(*messages_);
        return ShowActive(*window_);
    }
    void closeWindow()
    {
        window_.reset();
        messages_.reset();
        dir_.reset();
    }

    std::optional<TempCurrentDir> dir_;
    std::optional<ScriptedMessages> messages_;
    std::optional<Form1> window_;
};

// Something done to the window, a row of a data-driven test.
using Action = std::function<void(Form1 &)>;

// Opens menu from the menu bar with the mouse and clicks item in it.
inline void ChooseMenuItem(Form1 &window, QMenu *menu, QAction *item)
{
    QMenuBar *bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Runs handle on the next real message box once it is up; handle closes it, and so does this
// when a failed check left it open.
inline void WhenBoxShows(std::function<void(QMessageBox &)> handle)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, handle] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        handle(*box);
        if (box->isVisible())
            box->close();
    });
    poll->start();
}

// The rows of a test of the text editor, in a column "edit": the four ways to it, the button
// "Edit Dictionary", Edit > Edit Vocabulary File, and Ctrl+E in either box.
inline void AddEditVocabularyFileRows()
{
    QTest::addColumn<Action>("edit");
    QTest::newRow("Edit Dictionary") << Action(
        [](Form1 &window) { QTest::mouseClick(Button(window, "Command6"), Qt::LeftButton); });
    QTest::newRow("Edit > Edit Vocabulary File") << Action(
        [](Form1 &window) { ChooseMenuItem(window, Menu(window, "e1"), Item(window, "evf")); });
    QTest::newRow("Ctrl+E in Text1") << Action([](Form1 &window) {
        Box(window, "Text1")->setFocus();
        QTest::keyClick(Box(window, "Text1"), Qt::Key_E, Qt::ControlModifier);
    });
    QTest::newRow("Ctrl+E in Text2") << Action([](Form1 &window) {
        Box(window, "Text2")->setFocus();
        QTest::keyClick(Box(window, "Text2"), Qt::Key_E, Qt::ControlModifier);
    });
}

} // namespace kelu::testing

Q_DECLARE_METATYPE(kelu::testing::Action)
