// Kelulex as the program starts it, driven as a user would: the window opens after its about
// message, the texts are typed into the boxes with key presses and a button is pressed with the
// mouse; every message box is answered OK. The tests start it as a program of its own, under
// limits that would end a careless program.
//
//   kelu_user add PHRASE MEANING   "clear all ", PHRASE into Text1, MEANING into Text2, then
//                                  "Add Phrase"
//   kelu_user search TEXT          "clear all ", TEXT into Text1, then "Search"
//
// Standard output gets one line for each message box ("message: " and its text), then
// "Text1: " and "Text2: " with what the boxes hold at the end; CR and LF are written as \r, \n.
// Ends with 0 once the command has run.
#include "form1.h"
#include "write_signals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void Print(const char *label, QString text)
{
    text.replace(QLatin1String("\r"), QLatin1String("\\r"));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    std::printf("%s: %s\n", label, text.toUtf8().constData());
    std::fflush(stdout);
}

// Answers every message box with OK once it is up, printing its text first.
void AnswerEveryMessageBox(QApplication &app)
{
    auto *poll = new QTimer(&app);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->defaultButton())
            return;
        Print("message", box->text());
        box->defaultButton()->click();
    });
    poll->start();
}

void Type(QPlainTextEdit *box, const char *text)
{
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    QTest::keyClicks(box, QString::fromUtf8(text));
}

} // namespace

int main(int argc, char *argv[])
{
    const bool add = argc == 4 && std::strcmp(argv[1], "add") == 0;
    const bool search = argc == 3 && std::strcmp(argv[1], "search") == 0;
    if (!add && !search) {
        std::fprintf(stderr, "usage: kelu_user add PHRASE MEANING | kelu_user search TEXT\n");
        return 2;
    }

    kelu::IgnoreWriteSignals(); // as the program's main does
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kelu::kApplicationTitle));
    AnswerEveryMessageBox(app);

    kelu::Form1 window;
    window.start();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "kelu_user: the window never became active\n");
        return 3;
    }
    auto *text1 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    auto *text2 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
    const auto press = [&window](const char *name) {
        QTest::mouseClick(window.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    };

    press("Command7"); // clear all
    Type(text1, argv[2]);
    if (add)
        Type(text2, argv[3]);
    press(add ? "Command5" : "Command1");

    Print("Text1", window.GetBoxText(text1));
    Print("Text2", window.GetBoxText(text2));
    return 0;
}
