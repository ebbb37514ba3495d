#pragma once

#include "card/HinMeaning.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The program's hazard pictures, painted with a QPainter on any paint device (a widget, a picture,
// a PDF page), so that every window, printout and vantoris-tool shows the same drawing. Each
// function leaves the painter's settings as they were.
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

// Paints `diamond` with its corners on the middles of the sides of `box`.
void paintHazardDiamond(QPainter& painter, const QRectF& box, const HazardDiamond& diamond);

// The colours of placards and plates, which stay as they are on a vehicle whatever the windows'
// colours are.
namespace adr {
QColor orange();
QColor red();
QColor green();
QColor blue();
QColor yellow();
QColor white();
QColor black();
} // namespace adr

// One placard: the diamond of label `code` in its ADR colours, its symbol and the class number in
// the bottom corner, corners on the middles of the sides of `box`; every code isAdrLabelCode accepts
// has its drawing. A code that is no label gives a plain white diamond with the code in it. Under 24
// device pixels (an icon) only the colours and the outline are drawn.
void paintPlacard(QPainter& painter, const QRectF& box, const QString& code);

// The orange plate, proportions 40 x 30: black border, a black rule across the middle, the HIN above
// and the UN number below, their digits plateDigitHeight / 300 of the plate's height. The plate fills
// the largest 4:3 rectangle centred in `box`.
void paintOrangePlate(QPainter& painter, const QRectF& box, const QString& hin, const QString& unNumber);
// The digits' height on a plate 300 high (millimetres on a vehicle's plate of 400 x 300 mm).
constexpr qreal plateDigitHeight = 100;

// What the hazard band of a substance shows.
struct HazardBand {
    QString hin;
    QString unNumber;
    QString label;
    HinLanguage language = HinLanguage::English;
};

// The band's own colours (its background and the meaning's text); placards, plate and the water
// warning keep theirs.
struct BandColours {
    QColor background = Qt::white;
    QColor text = Qt::black;
};

// Where the parts of the band go in `box`: the plate at the left, the HIN's meaning next to it (or
// that the number is not valid; a composed meaning in italics after its marker), one
// placard per label at the right, and for a HIN beginning with X the water warning strip across
// the bottom (an empty rectangle otherwise). `meaning` may be empty when the box is too narrow.
struct BandLayout {
    QRectF plate;
    QRectF meaning;
    QList<QRectF> placards;
    QStringList labels; // the code of each placard
    QRectF warning;
};
BandLayout hazardBandLayout(const QRectF& box, const HazardBand& band);
// The share of the band's height the water warning takes when there is one.
constexpr qreal bandWarningShare = 0.25;
// A band's width at `height` with room for the meaning (pictures rendered on their own).
qreal naturalBandWidth(qreal height, const HazardBand& band);

// How the water warning fills its strip (the lower part of the band): the text's box, the font's
// pixel size and its lines, which together always hold the whole warning; empty lines when the
// strip has no room.
struct WarningText {
    QRectF box;
    int pixelSize = 0;
    QStringList lines;
};
WarningText waterWarningText(const QRectF& strip, HinLanguage language);

// The whole band: background, plate, meaning, placards and water warning.
void paintHazardBand(QPainter& painter, const QRectF& box, const HazardBand& band, const BandColours& colours);

} // namespace card
