// Kelulex: the window opens after its about message, and the program runs until the window
// ends it or is closed.
#include "form1.h"
#include "write_signals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A full quota or a closed pipe must give a message in the window, not end the program
    // with the user's texts in it.
    kelu::IgnoreWriteSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kelu::kApplicationTitle));

    kelu::Form1 window;
    window.start();
    return QApplication::exec();
}
