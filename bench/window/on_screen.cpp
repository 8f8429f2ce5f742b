#include "on_screen.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace kelu::bench {

namespace {

// True when window is the window of a message box.
bool IsMessageBoxWindow(const QWindow *window)
{
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window && qobject_cast<const QMessageBox *>(widget))
            return true;
    }
    return false;
}

// Waits for the reply to a request sent after everything before it: by then the server has
// handled every earlier request of this connection. Without an X server there is no screen to
// wait for, and no figure: the process fails.
void RoundTrip(QApplication &app)
{
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        std::fputs("the start-up benchmarks need an X server (QT_QPA_PLATFORM=xcb)\n", stderr);
        std::_Exit(1);
    }
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(QApplication &app)
        : QObject(&app)
        , app_(app)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || finishing_)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed() || !IsMessageBoxWindow(window))
            return false;
        // The box draws itself and hands its picture to the server while this event is handled;
        // the round trip comes after that.
        finishing_ = true;
        QTimer::singleShot(0, this, [this] {
            RoundTrip(app_);
            std::_Exit(0);
        });
        return false;
    }

private:
    QApplication &app_;
    bool finishing_ = false;
};

} // namespace

void ExitWhenMessageBoxOnScreen(QApplication &app)
{
    app.installEventFilter(new ExposeWatch(app));
}

} // namespace kelu::bench
