#include "card/HazardPainter.h"

#include "card/AdrLabels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QtMath>

#include <cmath>
#include <optional>

namespace card {

namespace adr {
// Close to the RAL colours the regulation asks for, as screens show them.
QColor orange() { return QColor(245, 128, 37); }
QColor red() { return QColor(204, 20, 20); }
QColor green() { return QColor(0, 135, 82); }
QColor blue() { return QColor(0, 83, 150); }
QColor yellow() { return QColor(250, 200, 0); }
QColor white() { return QColor(255, 255, 255); }
QColor black() { return QColor(0, 0, 0); }
} // namespace adr

namespace {

// ---------------------------------------------------------------------------------------------
// Placards are drawn in a square of 100 x 100 units: corners of the diamond at (50, 0), (100, 50),
// (50, 100) and (0, 50), the symbol in the upper half, the class number in the bottom corner.

enum class Symbol { None, Bomb, Flame, Cylinder, Skull, FlameOverCircle, Crescents, Trefoil, Corrosion };

struct PlacardStyle {
    QColor top = adr::white();
    QColor bottom = adr::white();
    bool redStripes = false;  // 4.1: red and white vertical stripes over the whole diamond
    bool blackStripes = false; // 9: seven black stripes in the upper half
    Symbol symbol = Symbol::None;
    QColor ink = adr::black(); // symbol, inner line and class number
    QColor numberInk = adr::black();
    QString number;     // in the bottom corner
    QString upperText;  // instead of a symbol (1.4, 1.5, 1.6, FISSILE)
    QString lowerText;  // under the symbol (RADIOACTIVE, a division of class 1)
    int radioactiveBars = 0;
    bool whiteBorder = false; // 7 and 8: the coloured half stops at the inner line, white outside it
    bool safetyIndexBox = false; // 7E
    bool battery = false; // 9A
};

// ADR 5.2.2.2.1.1: the line inside the edge, 5 mm in on a label of 100 mm, here as the distance of
// its corners from the diamond's corners.
constexpr qreal innerLineInset = 5 * M_SQRT2;

std::optional<PlacardStyle> styleFor(const QString& code)
{
    PlacardStyle s;
    if (code == QLatin1String("1") || code == QLatin1String("1.1") || code == QLatin1String("1.2")
        || code == QLatin1String("1.3")) {
        s.top = s.bottom = adr::orange();
        s.symbol = Symbol::Bomb;
        s.number = QStringLiteral("1");
        if (code != QLatin1String("1"))
            s.lowerText = code;
    } else if (code == QLatin1String("1.4") || code == QLatin1String("1.5") || code == QLatin1String("1.6")) {
        s.top = s.bottom = adr::orange();
        s.upperText = code;
        s.number = QStringLiteral("1");
    } else if (code == QLatin1String("2.1")) {
        s.top = s.bottom = adr::red();
        s.symbol = Symbol::Flame;
        s.number = QStringLiteral("2");
    } else if (code == QLatin1String("2.2")) {
        s.top = s.bottom = adr::green();
        s.symbol = Symbol::Cylinder;
        s.number = QStringLiteral("2");
    } else if (code == QLatin1String("2.3")) {
        s.symbol = Symbol::Skull;
        s.number = QStringLiteral("2");
    } else if (code == QLatin1String("3")) {
        s.top = s.bottom = adr::red();
        s.symbol = Symbol::Flame;
        s.number = QStringLiteral("3");
    } else if (code == QLatin1String("4.1")) {
        s.redStripes = true;
        s.symbol = Symbol::Flame;
        s.number = QStringLiteral("4");
    } else if (code == QLatin1String("4.2")) {
        s.bottom = adr::red();
        s.symbol = Symbol::Flame;
        s.number = QStringLiteral("4");
    } else if (code == QLatin1String("4.3")) {
        s.top = s.bottom = adr::blue();
        s.symbol = Symbol::Flame;
        // White on blue reads better in a dark cab; the regulation allows either.
        s.ink = s.numberInk = adr::white();
        s.number = QStringLiteral("4");
    } else if (code == QLatin1String("5.1")) {
        s.top = s.bottom = adr::yellow();
        s.symbol = Symbol::FlameOverCircle;
        s.number = QStringLiteral("5.1");
    } else if (code == QLatin1String("5.2")) {
        s.top = adr::red();
        s.bottom = adr::yellow();
        s.symbol = Symbol::Flame;
        s.number = QStringLiteral("5.2");
    } else if (code == QLatin1String("6.1")) {
        s.symbol = Symbol::Skull;
        s.number = QStringLiteral("6");
    } else if (code == QLatin1String("6.2")) {
        s.symbol = Symbol::Crescents;
        s.number = QStringLiteral("6");
    } else if (code == QLatin1String("7") || code == QLatin1String("7A") || code == QLatin1String("7B")
               || code == QLatin1String("7C") || code == QLatin1String("7D") || code == QLatin1String("7X")) {
        // Category I (7A) is white all over. II and III, the vehicle's placard (7D) and Table A's "7X"
        // (7A, 7B or 7C, whichever the package needs) are yellow above, with a white border.
        if (code != QLatin1String("7A")) {
            s.top = adr::yellow();
            s.whiteBorder = true;
        }
        s.symbol = Symbol::Trefoil;
        s.lowerText = QStringLiteral("RADIOACTIVE");
        s.radioactiveBars = code == QLatin1String("7A") ? 1 : code == QLatin1String("7B") ? 2
                          : code == QLatin1String("7C") ? 3 : 0;
        s.number = QStringLiteral("7");
    } else if (code == QLatin1String("7E")) {
        s.upperText = QStringLiteral("FISSILE");
        s.safetyIndexBox = true;
        s.number = QStringLiteral("7");
    } else if (code == QLatin1String("8")) {
        s.bottom = adr::black();
        s.whiteBorder = true;
        s.symbol = Symbol::Corrosion;
        s.numberInk = adr::white();
        s.number = QStringLiteral("8");
    } else if (code == QLatin1String("9") || code == QLatin1String("9A")) {
        s.blackStripes = true;
        s.battery = code == QLatin1String("9A");
        s.number = QStringLiteral("9");
    } else {
        return std::nullopt;
    }
    return s;
}

QPolygonF diamond(qreal inset)
{
    return QPolygonF({QPointF(50, inset), QPointF(100 - inset, 50), QPointF(50, 100 - inset), QPointF(inset, 50),
                      QPointF(50, inset)});
}

QFont unitFont(qreal pixelHeight, bool bold = true)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    // Pixel sizes are whole numbers: draw at a large size and scale, so small units stay exact.
    f.setPixelSize(qMax(1, qRound(pixelHeight * 10)));
    return f;
}

// Text centred in `rect` (units), shrunk to the rectangle's width when it would not fit.
void drawUnitText(QPainter& p, const QRectF& rect, const QString& text, qreal height, bool bold = true)
{
    if (text.isEmpty())
        return;
    const QFont font = unitFont(height, bold);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text) / 10.0;
    const qreal fit = width > rect.width() ? rect.width() / width : 1.0;
    p.save();
    p.translate(rect.center());
    p.scale(fit / 10.0, 1.0 / 10.0);
    p.setFont(font);
    const QRectF big(-rect.width() * 5 / fit, -rect.height() * 5, rect.width() * 10 / fit, rect.height() * 10);
    p.drawText(big, Qt::AlignCenter, text);
    p.restore();
}

QPainterPath flamePath(qreal cx, qreal top, qreal bottom)
{
    // A flame of one tall tongue and a smaller one at its left, on a base bar, scaled to the height.
    const qreal h = bottom - top;
    auto pt = [&](qreal x, qreal y) { return QPointF(cx + x * h / 34.0, top + y * h / 34.0); };
    QPainterPath flame;
    flame.moveTo(pt(0, 0));
    flame.cubicTo(pt(3, 9), pt(12, 13), pt(11, 23));
    flame.cubicTo(pt(10.5, 28.5), pt(6, 31), pt(0, 31));
    flame.cubicTo(pt(-6, 31), pt(-11, 28), pt(-11.5, 23));
    flame.cubicTo(pt(-12, 17), pt(-8, 14), pt(-7, 8));
    flame.cubicTo(pt(-5, 12), pt(-4.5, 15), pt(-3.5, 18));
    flame.cubicTo(pt(-2, 12), pt(-3, 6), pt(0, 0));
    flame.closeSubpath();
    QPainterPath base;
    base.addRect(QRectF(pt(-13, 32), pt(13, 34)));
    return flame.united(base);
}

// One case per symbol, each a few shapes on the placard's 100-unit grid. Longer than most functions
// here on purpose: side by side, the symbols' sizes and positions can be compared at a glance.
void drawSymbol(QPainter& p, const PlacardStyle& s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(s.ink);
    const QColor hole = s.top; // holes show the upper half's colour
    switch (s.symbol) {
    case Symbol::None:
        break;
    case Symbol::Flame:
        p.drawPath(flamePath(50, 11, 45));
        break;
    case Symbol::FlameOverCircle: {
        p.drawPath(flamePath(50, 10, 34));
        QPainterPath ring;
        ring.addEllipse(QPointF(50, 41), 7.5, 5.5);
        ring.addEllipse(QPointF(50, 41), 4.5, 2.8);
        p.drawPath(ring);
        break;
    }
    case Symbol::Cylinder: {
        QPainterPath body;
        body.addRoundedRect(QRectF(42.5, 19, 15, 28), 6, 6);
        body.addRect(QRectF(47.5, 13.5, 5, 7));
        body.addRoundedRect(QRectF(44.5, 11, 11, 3.5), 1, 1);
        body.setFillRule(Qt::WindingFill);
        p.drawPath(body);
        break;
    }
    case Symbol::Skull: {
        p.setPen(QPen(s.ink, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(37, 32), QPointF(63, 44));
        p.drawLine(QPointF(63, 32), QPointF(37, 44));
        p.setPen(Qt::NoPen);
        for (const QPointF end : {QPointF(36, 31), QPointF(64, 31), QPointF(36, 45), QPointF(64, 45)}) {
            p.drawEllipse(end + QPointF(-1.2, -1.2), 1.9, 1.9);
            p.drawEllipse(end + QPointF(1.2, 1.2), 1.9, 1.9);
        }
        p.drawEllipse(QRectF(41.5, 12, 17, 16));
        p.drawRoundedRect(QRectF(45, 23, 10, 10), 2, 2);
        p.setBrush(hole);
        p.drawEllipse(QRectF(44.5, 18, 4.5, 4.5));
        p.drawEllipse(QRectF(51, 18, 4.5, 4.5));
        p.drawPolygon(QPolygonF({QPointF(50, 23.5), QPointF(48.5, 26.5), QPointF(51.5, 26.5)}));
        break;
    }
    case Symbol::Bomb: {
        // A ball in a burst: a jagged star, a ring of the background, the ball with its fuse.
        const QPointF c(50, 29);
        QPolygonF burst;
        for (int i = 0; i < 24; ++i) {
            const qreal a = i * M_PI / 12 + 0.1;
            const qreal r = i % 2 ? 10.5 : (i % 4 ? 17 : 19.5);
            burst << QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        }
        p.drawPolygon(burst);
        p.setBrush(hole);
        p.drawEllipse(c, 9.5, 9.5);
        p.setBrush(s.ink);
        p.drawEllipse(c + QPointF(-0.8, 0.8), 7, 7);
        p.setPen(QPen(s.ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(3.5, -5), c + QPointF(6.5, -8.5));
        break;
    }
    case Symbol::Trefoil: {
        const QPointF c(50, 29);
        p.drawEllipse(c, 2.6, 2.6);
        for (const qreal middle : {90.0, 210.0, 330.0}) {
            QPainterPath blade;
            const QRectF outer(c.x() - 13, c.y() - 13, 26, 26);
            const QRectF inner(c.x() - 4.2, c.y() - 4.2, 8.4, 8.4);
            blade.arcMoveTo(outer, middle - 30);
            blade.arcTo(outer, middle - 30, 60);
            blade.arcTo(inner, middle + 30, -60);
            blade.closeSubpath();
            p.drawPath(blade);
        }
        break;
    }
    case Symbol::Crescents: {
        const QPointF c(50, 28);
        const qreal k = 1.3; // the drawing below at 1.3 times its first size
        QPainterPath all;
        for (const qreal deg : {90.0, 210.0, 330.0}) {
            const qreal a = qDegreesToRadians(deg);
            const QPointF dir(std::cos(a), -std::sin(a));
            QPainterPath outer;
            outer.addEllipse(c + dir * 6.5 * k, 8 * k, 8 * k);
            QPainterPath inner;
            inner.addEllipse(c + dir * 8.8 * k, 6 * k, 6 * k);
            all = all.united(outer.subtracted(inner));
        }
        QPainterPath ring;
        ring.addEllipse(c, 5.2 * k, 5.2 * k);
        QPainterPath ringHole;
        ringHole.addEllipse(c, 3.6 * k, 3.6 * k);
        all = all.united(ring.subtracted(ringHole));
        QPainterPath middle;
        middle.addEllipse(c, 2.2 * k, 2.2 * k);
        p.drawPath(all.subtracted(middle));
        break;
    }
    case Symbol::Corrosion: {
        // Two tubes pouring onto a hand (left) and a bar of metal (right).
        p.setPen(QPen(s.ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 21), QPointF(44, 28));
        p.drawLine(QPointF(68, 21), QPointF(56, 28));
        p.setPen(Qt::NoPen);
        for (const qreal x : {45.5, 54.5}) {
            p.drawEllipse(QPointF(x, 33), 1.7, 2.2);
            p.drawEllipse(QPointF(x, 38), 1.7, 2.2);
        }
        QPainterPath hand;
        hand.addRoundedRect(QRectF(27, 42, 21, 7), 3.5, 3.5);
        hand.addRoundedRect(QRectF(43, 38.5, 5, 5.5), 2, 2);
        QPainterPath bite;
        bite.addEllipse(QPointF(45.5, 42), 2.8, 2.8);
        p.drawPath(hand.subtracted(bite));
        QPainterPath metal;
        metal.addRect(QRectF(52, 42, 21, 7));
        QPainterPath dent;
        dent.addEllipse(QPointF(54.5, 42), 3.3, 3.3);
        p.drawPath(metal.subtracted(dent));
        break;
    }
    }
}

// Label 9A: a group of batteries in the lower half, one of them broken and emitting a flame.
void drawBatteryGroup(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(adr::black());
    // An intact cell standing at the left.
    p.drawRect(QRectF(33, 57.5, 8.5, 14));
    p.drawRect(QRectF(35.5, 55.8, 3.5, 1.7));
    // The broken cell: its lower part standing, its upper part thrown to the right, jagged edges.
    p.drawPolygon(QPolygonF({QPointF(45, 71.5), QPointF(53.5, 71.5), QPointF(53.5, 64.5), QPointF(52, 66),
                             QPointF(50.5, 64), QPointF(48.5, 66.2), QPointF(46.5, 64.3), QPointF(45, 65.5)}));
    p.save();
    p.translate(62, 60);
    p.rotate(35);
    p.drawPolygon(QPolygonF({QPointF(-4.2, -4), QPointF(4.2, -4), QPointF(4.2, 2.5), QPointF(2.8, 1.2),
                             QPointF(1, 3.2), QPointF(-1, 1.3), QPointF(-2.8, 3), QPointF(-4.2, 1.6)}));
    p.drawRect(QRectF(-1.7, -5.7, 3.4, 1.7));
    p.restore();
    // Fragments, and the flame rising from the break.
    p.drawPolygon(QPolygonF({QPointF(57, 69), QPointF(59.5, 67.5), QPointF(59, 70.5)}));
    p.drawPolygon(QPolygonF({QPointF(43, 60), QPointF(44.5, 58.2), QPointF(45.2, 60.6)}));
    p.drawPath(flamePath(49.5, 53.5, 64.5));
}

// Label 7E: "CRITICALITY SAFETY INDEX" in a box outlined in black in the lower half.
void drawSafetyIndexBox(QPainter& p, const PlacardStyle& s)
{
    p.setPen(QPen(s.ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(29, 53, 42, 17));
    p.setPen(s.ink);
    drawUnitText(p, QRectF(31, 55, 38, 6), QStringLiteral("CRITICALITY"), 4.6);
    drawUnitText(p, QRectF(31, 61.5, 38, 6), QStringLiteral("SAFETY INDEX"), 4.6);
}

void drawPlacard(QPainter& p, const PlacardStyle& s, bool small)
{
    const QPolygonF outline = diamond(0);
    QPainterPath shape;
    shape.addPolygon(outline);
    p.save();
    p.setPen(Qt::NoPen);
    p.setClipPath(shape, Qt::IntersectClip);

    if (s.whiteBorder) {
        // ADR 5.2.2.2.2: the coloured half with a white border; it ends at the inner line.
        p.setBrush(adr::white());
        p.drawRect(QRectF(0, 0, 100, 100));
        QPainterPath inside;
        inside.addPolygon(diamond(innerLineInset));
        p.save();
        p.setClipPath(inside, Qt::IntersectClip);
    }
    p.setBrush(s.top);
    p.drawRect(QRectF(0, 0, 100, 50));
    p.setBrush(s.bottom);
    p.drawRect(QRectF(0, 50, 100, 50));
    if (s.whiteBorder)
        p.restore();
    if (s.redStripes) {
        p.setBrush(adr::red());
        const qreal band = 100.0 / 15;
        for (int i = 1; i < 15; i += 2)
            p.drawRect(QRectF(i * band, 0, band, 100));
    }
    if (s.blackStripes) {
        p.setBrush(adr::black());
        for (int i = 0; i < 7; ++i)
            p.drawRect(QRectF(17.5 + i * 10, 0, 5, 50));
    }

    if (small) {
        // An icon: its colours say more than a symbol a few pixels high.
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(adr::black(), 4));
        p.drawPolyline(outline);
        return;
    }
    drawSymbol(p, s);
    if (!s.upperText.isEmpty()) {
        p.setPen(s.ink);
        drawUnitText(p, QRectF(26, 20, 48, 18), s.upperText, s.upperText.size() > 3 ? 9 : 16);
    }
    if (!s.lowerText.isEmpty()) {
        p.setPen(s.ink);
        drawUnitText(p, QRectF(24, 53, 52, 9), s.lowerText, s.lowerText.size() > 3 ? 6.5 : 9);
    }
    if (s.radioactiveBars > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(adr::red());
        const qreal width = 2.4;
        const qreal gap = 2.4;
        const qreal total = s.radioactiveBars * width + (s.radioactiveBars - 1) * gap;
        for (int i = 0; i < s.radioactiveBars; ++i)
            p.drawRect(QRectF(50 - total / 2 + i * (width + gap), 64, width, 9));
    }
    if (s.safetyIndexBox)
        drawSafetyIndexBox(p, s);
    if (s.battery)
        drawBatteryGroup(p);

    p.setPen(s.numberInk);
    drawUnitText(p, QRectF(34, 74, 32, 15), s.number, s.number.size() > 1 ? 11 : 14);
    if (s.battery || s.blackStripes) {
        // The class number of label 9 is underlined.
        p.setPen(QPen(s.numberInk, 1.4));
        p.drawLine(QPointF(46, 89), QPointF(54, 89));
    }

    p.restore();
    p.setBrush(Qt::NoBrush);
    // The line inside the edge, in the symbol's colour, and the edge itself in black so that a white
    // placard stands out on white.
    p.setPen(QPen(s.ink, 1.2));
    p.drawPolyline(diamond(innerLineInset));
    p.setPen(QPen(adr::black(), 1.5));
    p.drawPolyline(outline);
}

void drawUnknownPlacard(QPainter& p, const QString& code, bool small)
{
    p.setPen(QPen(adr::black(), small ? 4 : 1.5));
    p.setBrush(adr::white());
    p.drawPolygon(diamond(0));
    if (small)
        return;
    p.setPen(adr::black());
    drawUnitText(p, QRectF(22, 40, 56, 20), code.isEmpty() ? QStringLiteral("?") : code, 14);
}

// A box's largest square (for a placard) or 4:3 rectangle (for a plate), centred.
QRectF centred(const QRectF& box, qreal aspect)
{
    qreal w = box.width();
    qreal h = w / aspect;
    if (h > box.height()) {
        h = box.height();
        w = h * aspect;
    }
    return QRectF(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
}

// The band's parts, in shares of the height of its upper row.
constexpr qreal bandMargin = 0.08;
constexpr qreal plateAspect = 4.0 / 3.0;
constexpr qreal meaningGap = 0.14;
constexpr qreal placardGap = 0.04;
constexpr qreal meaningRoom = 4.0;    // the natural width of the meaning
constexpr qreal meaningLeast = 1.0;   // the width the pictures leave it when they must shrink
constexpr qreal smallestPicture = 0.35; // below this the meaning gives way

qreal rowHeight(qreal height, const HazardBand& band)
{
    return reactsDangerouslyWithWater(band.hin) ? height * (1 - bandWarningShare) : height;
}

// Lays `layout` out in lines of `width` from the top; returns its height, and in `widest` the widest
// line's natural width.
qreal layOut(QTextLayout& layout, qreal width, qreal* widest = nullptr)
{
    qreal y = 0;
    qreal most = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        most = qMax(most, line.naturalTextWidth());
    }
    layout.endLayout();
    if (widest)
        *widest = most;
    return y;
}

// A text as large as fits in `box`, from `largest` pixels down to `smallest`, wrapped between words.
// Returns false when it does not fit even at `smallest`; the layout is then at `smallest`, and a word
// wider than the box is broken.
bool fitText(QTextLayout& layout, QFont font, const QRectF& box, int largest, int smallest)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const auto fitsAt = [&](int size) {
        font.setPixelSize(size);
        layout.setFont(font);
        qreal widest = 0;
        return layOut(layout, box.width(), &widest) <= box.height() && widest <= box.width();
    };
    if (largest >= smallest && fitsAt(largest))
        return true;
    // The largest size that fits, by halving the range between one that fits (or lies below it) and
    // one that does not: a larger text never needs fewer lines.
    int low = smallest - 1;
    int high = largest;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fitsAt(middle) ? low : high) = middle;
    }
    if (low >= smallest) {
        fitsAt(low);
        return true;
    }
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    font.setPixelSize(qMax(1, smallest));
    layout.setFont(font);
    layOut(layout, box.width());
    return false;
}

// The meaning in the band, as large as fits in `box` and as small as one can read; a composed one
// after its marker, in italics.
void drawMeaning(QPainter& p, const QRectF& box, const HinDescription& meaning, qreal rowHeight)
{
    if (meaning.text.isEmpty() || box.width() < 4 || box.height() < 4)
        return;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    QTextLayout layout(meaning.text, font, p.device());
    if (meaning.composedFrom >= 0) {
        QTextCharFormat italic;
        italic.setFontItalic(true);
        layout.setFormats({QTextLayout::FormatRange{int(meaning.composedFrom),
                                                    int(meaning.text.size() - meaning.composedFrom), italic}});
    }
    // Down to 9 pixels, or a smaller share of a zoomed band, before a word is dropped.
    const int largest = qMax(6, qRound(rowHeight * 0.2));
    const bool fits = fitText(layout, font, box, largest, qMin(largest, qMax(9, qRound(rowHeight * 0.07))));
    qreal height = 0;
    int shown = 0;
    for (; shown < layout.lineCount() && height + layout.lineAt(shown).height() <= box.height() + 0.5; ++shown)
        height += layout.lineAt(shown).height();
    shown = qMax(1, shown);
    const qreal top = box.top() + (fits ? (box.height() - height) / 2 : 0);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (fits || i < shown - 1) {
            line.draw(&p, QPointF(box.left(), top));
            continue;
        }
        // Still too long: the last line that fits ends in an ellipsis; the tooltip has it all.
        QFont last = layout.font();
        last.setItalic(meaning.composedFrom >= 0 && line.textStart() >= meaning.composedFrom);
        const QFontMetricsF metrics(last, p.device());
        p.setFont(last);
        p.drawText(QPointF(box.left(), top + line.y() + line.ascent()),
                   metrics.elidedText(meaning.text.mid(line.textStart()), Qt::ElideRight, box.width()));
    }
}

QFont warningFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    return font;
}

// A white disc with a black drop, crossed out in red: no water.
void drawNoWater(QPainter& p, const QPointF& centre, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(adr::white());
    p.drawEllipse(centre, radius, radius);
    const qreal r = radius * 0.42;
    QPainterPath drop;
    drop.moveTo(centre + QPointF(0, -r * 1.5));
    drop.cubicTo(centre + QPointF(r * 0.5, -r * 0.6), centre + QPointF(r, 0), centre + QPointF(r, r * 0.35));
    drop.arcTo(QRectF(centre.x() - r, centre.y() - r * 0.65, 2 * r, 2 * r), 0, -180);
    drop.cubicTo(centre + QPointF(-r, 0), centre + QPointF(-r * 0.5, -r * 0.6), centre + QPointF(0, -r * 1.5));
    p.setBrush(adr::black());
    p.drawPath(drop);
    const qreal ring = radius * 0.16;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(adr::red(), ring));
    p.drawEllipse(centre, radius - ring / 2, radius - ring / 2);
    const qreal d = (radius - ring) * std::sqrt(0.5);
    p.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
}

void drawWaterWarning(QPainter& p, const QRectF& strip, HinLanguage language)
{
    p.setPen(Qt::NoPen);
    p.setBrush(adr::red());
    p.drawRect(strip);
    const qreal radius = strip.height() * 0.38;
    drawNoWater(p, QPointF(strip.left() + strip.height() * 0.6, strip.center().y()), radius);
    const WarningText text = waterWarningText(strip, language);
    if (text.lines.isEmpty())
        return;
    QFont font = warningFont();
    font.setPixelSize(text.pixelSize);
    p.setFont(font);
    p.setPen(adr::white());
    const QFontMetricsF metrics(font);
    const qreal height = text.lines.size() * metrics.lineSpacing();
    qreal y = text.box.center().y() - height / 2;
    for (const QString& line : text.lines) {
        p.drawText(QPointF(text.box.left(), y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

// The plate's numbers, their digits 100 mm high (ADR 5.3.2.2.1) on the plate's 400 x 300 units: the
// height of the drawn digits, not the font's size. A text too wide for `rect` is narrowed, and below
// three fifths of its width made smaller too.
void drawPlateNumber(QPainter& p, const QRectF& rect, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFont font = unitFont(100);
    const QFontMetricsF metrics(font);
    const QRectF digitBox = metrics.tightBoundingRect(QStringLiteral("0"));
    const QRectF ink = metrics.tightBoundingRect(text);
    if (digitBox.isEmpty() || ink.isEmpty())
        return;
    qreal sy = plateDigitHeight / digitBox.height();
    qreal sx = sy;
    if (ink.width() * sx > rect.width()) {
        sx = rect.width() / ink.width();
        sy = qMin(sy, sx / 0.6);
    }
    p.save();
    p.translate(rect.center());
    p.scale(sx, sy);
    // Centred across by its own ink, upright by a digit's, so that every number stands on one line.
    p.translate(-ink.center().x(), -digitBox.center().y());
    p.setPen(adr::black());
    p.setFont(font);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

} // namespace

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

void paintPlacard(QPainter& painter, const QRectF& box, const QString& code)
{
    const QRectF square = centred(box, 1.0);
    if (square.width() <= 0)
        return;
    // Below this many device pixels a placard is drawn as an icon: colours and outline only.
    constexpr qreal iconPixels = 24;
    const bool small = painter.worldTransform().mapRect(square).width() < iconPixels;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(square.width() / 100.0, square.height() / 100.0);
    if (const std::optional<PlacardStyle> style = styleFor(normalisedLabelCode(code)))
        drawPlacard(painter, *style, small);
    else
        drawUnknownPlacard(painter, code.trimmed(), small);
    painter.restore();
}

void paintOrangePlate(QPainter& painter, const QRectF& box, const QString& hin, const QString& unNumber)
{
    const QRectF plate = centred(box, plateAspect);
    if (plate.width() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(plate.topLeft());
    // 400 x 300 units: millimetres of the plate on a vehicle.
    painter.scale(plate.width() / 400.0, plate.height() / 300.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(adr::black());
    painter.drawRoundedRect(QRectF(0, 0, 400, 300), 10, 10);
    painter.setBrush(adr::orange());
    painter.drawRect(QRectF(15, 15, 370, 270));
    painter.setBrush(adr::black());
    painter.drawRect(QRectF(0, 142.5, 400, 15));
    drawPlateNumber(painter, QRectF(30, 25, 340, 110), hin.trimmed());
    drawPlateNumber(painter, QRectF(30, 165, 340, 110), unNumber.trimmed());
    painter.restore();
}

WarningText waterWarningText(const QRectF& strip, HinLanguage language)
{
    WarningText text;
    const qreal radius = strip.height() * 0.38;
    const qreal left = strip.left() + strip.height() * 0.6 + radius + strip.height() * 0.3;
    text.box = QRectF(left, strip.top() + strip.height() * 0.04, strip.right() - strip.height() * 0.2 - left,
                      strip.height() * 0.92);
    if (text.box.width() <= 4 || text.box.height() <= 2)
        return text;
    // The whole instruction, always: on one line, else on two, else smaller; never cut off.
    const QString warning = waterWarning(language);
    QFont font = warningFont();
    QTextLayout layout(warning, font);
    fitText(layout, font, text.box, qMax(5, qRound(strip.height() * 0.48)), 3);
    text.pixelSize = layout.font().pixelSize();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        text.lines.append(warning.mid(line.textStart(), line.textLength()).trimmed());
    }
    return text;
}

BandLayout hazardBandLayout(const QRectF& box, const HazardBand& band)
{
    BandLayout layout;
    const qreal row = rowHeight(box.height(), band);
    if (row < box.height())
        layout.warning = QRectF(box.left(), box.top() + row, box.width(), box.height() - row);
    layout.labels = adrLabelCodes(band.label);
    const qsizetype n = layout.labels.size();
    const qreal margin = row * bandMargin;
    const qreal gap = row * placardGap;
    // In a narrow band the pictures shrink rather than cover one another, and, down to about a third
    // of the row, to leave the meaning a row's width; narrower still, the pictures alone.
    const qreal between = (n > 0 ? row * meaningGap : 0) + qMax<qsizetype>(0, n - 1) * gap;
    const qreal alone = (box.width() - 2 * margin - between) / (plateAspect + n);
    const qreal withWords = alone - row * (meaningGap + meaningLeast) / (plateAspect + n);
    const qreal picture = qMax<qreal>(
        0, qMin(row - 2 * margin, withWords >= row * smallestPicture ? qMin(alone, withWords) : alone));
    const qreal top = box.top() + (row - picture) / 2;
    layout.plate = QRectF(box.left() + margin, top, picture * plateAspect, picture);

    qreal right = box.right() - margin;
    for (qsizetype i = n - 1; i >= 0; --i) {
        layout.placards.prepend(QRectF(right - picture, top, picture, picture));
        right -= picture + gap;
    }
    const qreal left = layout.plate.right() + row * meaningGap;
    const qreal end =
        layout.placards.isEmpty() ? box.right() - margin : layout.placards.first().left() - row * meaningGap;
    // Room for a few words at least, or none.
    if (end - left >= row * 0.5)
        layout.meaning = QRectF(left, box.top() + margin, end - left, row - 2 * margin);
    return layout;
}

qreal naturalBandWidth(qreal height, const HazardBand& band)
{
    const qreal row = rowHeight(height, band);
    const qreal picture = row * (1 - 2 * bandMargin);
    const qsizetype n = adrLabelCodes(band.label).size();
    return row * bandMargin * 2 + picture * plateAspect + row * meaningGap * 2 + row * meaningRoom + n * picture
        + qMax<qsizetype>(0, n - 1) * row * placardGap;
}

void paintHazardBand(QPainter& painter, const QRectF& box, const HazardBand& band, const BandColours& colours)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(box, colours.background);
    const BandLayout layout = hazardBandLayout(box, band);
    // A valid number as the plate writes it; anything else as the data gives it.
    const QString hin = normalisedHin(band.hin);
    paintOrangePlate(painter, layout.plate, hin.isEmpty() ? band.hin : hin, band.unNumber);
    painter.setPen(colours.text);
    drawMeaning(painter, layout.meaning, describeHin(band.hin, band.language), rowHeight(box.height(), band));
    for (qsizetype i = 0; i < layout.placards.size(); ++i)
        paintPlacard(painter, layout.placards.at(i), layout.labels.at(i));
    if (!layout.warning.isEmpty())
        drawWaterWarning(painter, layout.warning, band.language);
    painter.restore();
}

} // namespace card
