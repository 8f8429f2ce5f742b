// The client area of the window: the background picture at its own size from the top-left
// corner, and the window's own click on whatever part of it no control covers.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace kelu {

class ClientArea : public QWidget
{
    Q_OBJECT

public:
    // picturePath names the background picture, decoded when it is first drawn.
    ClientArea(const QString &picturePath, QSize designedSize, QWidget *parent = nullptr);
    QSize sizeHint() const override;

signals:
    // A left button pressed and released over the area itself, not over a control.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onBackground(QPointF point) const;

    QString picturePath_;
    QPixmap picture_;
    bool pictureLoaded_ = false;
    QSize designedSize_;
    bool pressed_ = false;
};

} // namespace kelu
