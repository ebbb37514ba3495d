#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace db {
class Deadline;
}

// Drawing a composed card on a screen or a PDF page. The card itself (its RTF, its text, its
// printouts) is left as it is: these work on a copy made for drawing.
namespace card {

// Smallest, largest and normal zoom of a card on screen, in percent.
constexpr int cardZoomMinimum = 50;
constexpr int cardZoomMaximum = 300;
constexpr int cardZoomNormal = 100;
// The zoom one step in (`direction` > 0) or out (< 0) from `percent`, within the limits.
int nextCardZoom(int percent, int direction);
// A stored zoom text as a percentage within the limits; not a number gives the normal zoom.
int cardZoomFromText(const QString& text);

// Readies `copy`, a copy of a composed card, for drawing at `zoom` (1 = 100 %): fonts, indents, tab
// stops and margins scaled, and the text engine's own bullets hidden, since it sets them just before
// the text rather than at the card's left indent; paintCardBullets draws them there instead.
void prepareCardForDrawing(QTextDocument& copy, qreal zoom);

// Where the bullet of `block` goes in a copy readied at `zoom`, in document coordinates: at the
// paragraph's left indent, centred on the first line's lower-case letters. Empty for a block
// without a bullet.
QRectF cardBulletRect(const QTextDocument& copy, const QTextBlock& block, qreal zoom);

// Paints the bullets of the paragraphs of `copy` that meet `clip` (document coordinates).
void paintCardBullets(QPainter& painter, const QTextDocument& copy, qreal zoom, const QRectF& clip,
                      const QColor& colour);

// Lays out a copy of `card`, a composed card, at the width of the card window's text at its
// designed size, paragraph by paragraph, and gives up when `deadline` passes: false then. The
// window lays out its own copy as it shows it, which costs as much: a card that cannot be laid out
// here within the time limit is not to be shown. True at once when `deadline` sets no limit.
[[nodiscard]] bool cardLaysOutWithin(const QTextDocument& card, const db::Deadline& deadline);

} // namespace card
