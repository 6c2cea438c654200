/*
 * Paints the 96 by 96 product picture on a transparent, antialiased pixmap. It draws two outlined
 * pairs of wing ellipses in two colours, a rounded body bar between them and two antenna lines.
 */
#include "ui/ProductPicture.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>

QPixmap ProductPicture() {
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor upper(0x2f, 0x6d, 0xb5);
    const QColor lower(0xe0, 0x8a, 0x1e);
    painter.setPen(QPen(QColor(0x1d, 0x2b, 0x3a), 2));
    painter.setBrush(upper);
    // Each left and right pair mirrors about x = 48. The upper wings span 8–46 and 50–88, the
    // lower 16–46 and 50–80, and the body spans 44–52.
    painter.drawEllipse(QRectF(8, 10, 38, 42));
    painter.drawEllipse(QRectF(50, 10, 38, 42));
    painter.setBrush(lower);
    painter.drawEllipse(QRectF(16, 48, 30, 32));
    painter.drawEllipse(QRectF(50, 48, 30, 32));
    painter.setBrush(QColor(0x1d, 0x2b, 0x3a));
    painter.drawRoundedRect(QRectF(44, 18, 8, 62), 4, 4);
    painter.drawLine(QPointF(46, 20), QPointF(36, 4));
    painter.drawLine(QPointF(50, 20), QPointF(60, 4));
    return picture;
}
