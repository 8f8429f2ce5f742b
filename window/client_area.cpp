#include "client_area.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelu {

ClientArea::ClientArea(const QString &picturePath, QSize designedSize, QWidget *parent)
    : QWidget(parent)
    , picturePath_(picturePath)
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
    // The picture is large: decoding it at the first paint rather than when the window is made
    // lets the about message, which comes before the window, show at once.
    if (!pictureLoaded_) {
        picture_.load(picturePath_);
        pictureLoaded_ = true;
    }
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
