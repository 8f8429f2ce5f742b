// The yardstick for Kelulex's start: a Qt Widgets program that shows one message box like the
// about message (the same text, no icon, plain text, OK alone) and nothing else, ending once
// the box is on screen.
#include "on_screen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelulex"));
    kelu::bench::ExitWhenMessageBoxOnScreen(app);

    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QStringLiteral("Kelulex"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Vorundel - Kelu Edition\n\n"
                               "This program is a simple lookup tool that \n"
                               "searches a vocabulary 'KELU.VOC' for phrases\n"
                               "from the search window.\n\n"
                               "I hope you enjoy it!  For more tools and information \n"
                               "on Science Fiction Languages visit the Omnilect\n"
                               "project at\n\n"
                               "   https://omnilect.example.org/\n"));
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    box.exec();
    return 0;
}
