// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace scv {

void PaintApplicationIcon(QPainter& painter, double size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);

    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(6, 6), QPointF(6, 26));    // C axis
    painter.drawLine(QPointF(6, 26), QPointF(27, 26));  // V axis

    // C ∝ 1/√(V_d − V) over the reverse-bias sweep: a curve that steepens towards V = 0.
    QPainterPath curve;
    // 21 points, v from -5 to 0: the first is (7, 24.98), the last (27, 4.14). As v stays below
    // 0.6, the root is of a positive number.
    for (int i = 0; i <= 20; ++i) {
        const double v = -5.0 + i * 0.25;
        const double c = 1.0 / std::sqrt(0.6 - v);
        const QPointF point(7 + (v + 5) * 4, 26 - (c - 0.38) * 24);
        i == 0 ? curve.moveTo(point) : curve.lineTo(point);
    }
    painter.setPen(QPen(QColor(220, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The frame's white brush is still set and would fill the area the open curve encloses.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.restore();
}

QImage DrawApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the rounded frame leaves the corners unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintApplicationIcon(painter, size);
    return image;
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QString(":/icons/%1x%1/apps/%2.png").arg(size).arg(kApplicationId),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace scv
