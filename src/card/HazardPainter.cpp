#include "card/HazardPainter.h"

#include <QFont>
#include <QPainter>
#include <QRectF>

namespace card {

void paintHazardDiamond(QPainter& painter, const QRectF& box, const HazardDiamond& diamond)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle = box.center();
    const QPointF corners[] = {{middle.x(), box.top()}, {box.right(), middle.y()}, {middle.x(), box.bottom()},
                               {box.left(), middle.y()}};
    painter.setPen(QPen(Qt::black, diamond.outlineWidth));
    painter.setBrush(diamond.fill);
    painter.drawPolygon(corners, 4);

    QFont mark(QStringLiteral("Arial"));
    mark.setBold(true);
    mark.setPixelSize(qMax(1, qRound(box.height() * diamond.markScale)));
    painter.setFont(mark);
    painter.drawText(box, Qt::AlignCenter, diamond.mark);
    painter.restore();
}

} // namespace card
