// The window's message box, behind a small interface so that tests can answer it.
#pragma once

#include <QString>

class QWidget;

namespace kelu {

enum class MessageButtons { Ok, OkCancel };

// What a message box gives back: the numbers the commands compare with.
enum MessageAnswer { MessageOk = 1, MessageCancel = 2 };

class Messages
{
public:
    virtual ~Messages() = default;
    // Shows prompt as plain text under title, modal, with no icon and OK the default button;
    // returns when the box is closed. Esc and the close box count as Cancel when there is a
    // Cancel button and as OK when there is not.
    virtual MessageAnswer show(const QString &prompt, MessageButtons buttons, const QString &title)
        = 0;
};

// Real message boxes, centred on parent and modal to the application.
class BoxMessages : public Messages
{
public:
    explicit BoxMessages(QWidget *parent);
    MessageAnswer show(
        const QString &prompt, MessageButtons buttons, const QString &title) override;

private:
    QWidget *parent_;
};

} // namespace kelu
