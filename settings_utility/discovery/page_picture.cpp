#include "settings_utility/discovery/page_picture.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace rx5::discovery {

QPixmap pagePicture() {
    // An RX-5 unit with its network lamp and a cable to the LAN, drawn on white.
    QImage image(103, 87, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QColor body(64, 84, 112);
    const QColor face(96, 124, 160);
    painter.setPen(QPen(QColor(32, 40, 56), 1));
    painter.setBrush(body);
    painter.drawRect(8, 14, 62, 40);
    painter.setBrush(face);
    painter.drawRect(12, 18, 54, 22);
    painter.setBrush(QColor(40, 200, 90));
    painter.drawRect(14, 45, 5, 4);
    painter.setBrush(QColor(240, 170, 40));
    painter.drawRect(22, 45, 5, 4);
    painter.setPen(QColor(230, 236, 244));
    painter.setFont(QFont(QStringLiteral("Sans Serif"), 7, QFont::Bold));
    painter.drawText(QRect(12, 18, 54, 22), Qt::AlignCenter, QStringLiteral("RX-5"));

    // The cable runs down to a hub with three ports.
    painter.setPen(QPen(QColor(48, 48, 48), 2));
    painter.drawLine(60, 54, 60, 64);
    painter.drawLine(60, 64, 84, 64);
    painter.drawLine(84, 64, 84, 68);
    painter.setPen(QPen(QColor(32, 40, 56), 1));
    painter.setBrush(QColor(168, 176, 188));
    painter.drawRect(70, 68, 28, 10);
    painter.setBrush(QColor(40, 48, 60));
    for (int port = 0; port < 3; ++port) {
        painter.drawRect(73 + port * 8, 71, 5, 4);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace rx5::discovery
