#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

// The program's hazard pictures, painted with a QPainter on any paint device (a widget, a picture,
// a PDF page), so that every window and printout shows the same drawing.
namespace card {

// A hazard diamond: a square standing on a corner, filled, outlined in black, with a bold black
// mark in the middle.
struct HazardDiamond {
    QColor fill;
    QString mark = QStringLiteral("!");
    // The mark's pixel size as a share of the diamond's height.
    qreal markScale = 0.6;
    // The outline's width in the painter's units.
    qreal outlineWidth = 3;
};

// Paints `diamond` with its corners on the middles of the sides of `box`. The painter's settings
// are as before afterwards.
void paintHazardDiamond(QPainter& painter, const QRectF& box, const HazardDiamond& diamond);

} // namespace card
