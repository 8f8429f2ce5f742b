#include "client_area.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelu {

ClientArea::ClientArea(const QPixmap &picture, QSize designedSize, QWidget *parent)
    : QWidget(parent)
    , picture_(picture)
    , designedSize_(designedSize)
{
    // Beyond the picture (a window larger than it) the palette's window colour shows.
    setAutoFillBackground(true);
}

QSize ClientArea::sizeHint() const
{
    return designedSize_;
}

void ClientArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

// True when point lies on the picture itself. A control's frame passes the presses it does not
// take on to the area, and those are no click of the window.
bool ClientArea::onBackground(QPointF point) const
{
    return rect().contains(point.toPoint()) && !childAt(point.toPoint());
}

void ClientArea::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton && onBackground(event->position());
}

void ClientArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click
        = pressed_ && event->button() == Qt::LeftButton && onBackground(event->position());
    pressed_ = false;
    if (click)
        emit clicked();
}

} // namespace kelu
