#pragma once

#include <QRect>
#include <QtGlobal>

// Designed places, sizes and card indents are twips (1/1440 inch). Qt counts logical pixels at 96
// dots per inch, so one pixel is 15 twips. Every conversion goes through here, so that a length
// turns into the same pixels wherever it is used.
namespace common {

constexpr int twipsPerPixel = 15;

// The one rounding rule: a length in twips becomes the nearest whole pixel (a whole number of
// twips never lies halfway between two pixels).
[[nodiscard]] int toPixels(int twips);
// Whole pixels are whole twips.
[[nodiscard]] constexpr int toTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

// Lengths of a QTextDocument keep fractions of a pixel, so a card's indents in twips survive the
// way there and back unchanged.
[[nodiscard]] constexpr qreal toPixelsExact(qreal twips)
{
    return twips / twipsPerPixel;
}
// A document length back to the nearest whole twip.
[[nodiscard]] int toTwips(qreal pixels);

// Millimetres to twips, unrounded: 1440 twips to the inch of 25.4 mm.
[[nodiscard]] constexpr qreal mmToTwips(qreal mm)
{
    return mm * 1440.0 / 25.4;
}

// A place and size in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
    bool operator!=(const TwipsRect& o) const { return !(*this == o); }
};

// Each of left, top, width and height by the rule above.
[[nodiscard]] QRect toPixels(const TwipsRect& r);
[[nodiscard]] TwipsRect toTwips(const QRect& r);

} // namespace common
