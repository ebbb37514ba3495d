/*
 * Scales by 15 twips to the pixel and rounds to the nearest whole number. A rectangle's four
 * values are rounded separately: left 7 and width 7 both become 0 pixels, though their sum of 14
 * twips would become 1.
 */
#include "common/Twips.h"

namespace common {

int toPixels(int twips)
{
    return qRound(double(twips) / twipsPerPixel);
}

int toTwips(qreal pixels)
{
    return qRound(pixels * twipsPerPixel);
}

QRect toPixels(const TwipsRect& r)
{
    return QRect(toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height));
}

TwipsRect toTwips(const QRect& r)
{
    return TwipsRect{toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
}

} // namespace common
