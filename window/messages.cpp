#include "messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace kelu {

BoxMessages::BoxMessages(QWidget *parent)
    : parent_(parent)
{
}

MessageAnswer BoxMessages::show(const QString &prompt, MessageButtons buttons, const QString &title)
{
    QMessageBox box(parent_);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(title);
    // Plain, so that a prompt holding '<' (a reason, a listed character) is never read as markup.
    box.setTextFormat(Qt::PlainText);
    // The label breaks lines at LF alone; a CR would show as a stray mark.
    box.setText(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    if (buttons == MessageButtons::OkCancel)
        box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    // No escape button is set: QMessageBox then takes Cancel when there is one, else the lone
    // OK, for Esc and for the close box alike.
    box.exec();
    return box.clickedButton() == ok ? MessageOk : MessageCancel;
}

} // namespace kelu
