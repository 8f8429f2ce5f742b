// Kelulex: the window opens after its about message, and the program runs until the window
// ends it or is closed.
#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kelu::kApplicationTitle));

    kelu::Form1 window;
    window.start();
    return QApplication::exec();
}
