// Kelulex's start, as the program makes it, ending once its about message is on screen.
#include "form1.h"
#include "on_screen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kelu::kApplicationTitle));
    kelu::bench::ExitWhenMessageBoxOnScreen(app);

    kelu::Form1 window;
    window.start();
    return QApplication::exec();
}
