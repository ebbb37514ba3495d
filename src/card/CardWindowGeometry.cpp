/*
 * Works out where the card window and its controls go, in twips, with no widget involved. One
 * function turns four stored texts into a usable window place, or into none. The other derives the
 * controls from the outer size: the Close button hangs on the bottom right corner, Print follows
 * Close, and the text takes the room above them.
 */
#include "card/CardWindowGeometry.h"

#include "common/NumberText.h"

namespace card {

namespace {

// A stored number as a whole number of twips; not a number or out of range gives 0.
qint64 storedTwips(const QString& text)
{
    return common::int32AtStart(text, 0);
}

constexpr int closeRightSpace = 300;
constexpr int buttonsBottomSpace = 500;
constexpr int buttonGap = 300;
constexpr int textButtonGap = 150;
constexpr int textWidthAllowance = 250;

} // namespace

std::optional<TwipsRect> restoredCardPlace(const QString& left, const QString& top, const QString& width,
                                           const QString& height, int screenWidth, int screenHeight)
{
    const qint64 l = storedTwips(left);
    if (l == 0)
        return std::nullopt;
    const qint64 t = storedTwips(top);
    const qint64 w = qMax<qint64>(storedTwips(width), cardMinimumWidth);
    const qint64 h = qMax<qint64>(storedTwips(height), cardMinimumHeight);
    TwipsRect r;
    r.width = int(w);
    // The sum is made in 64 bits, so large stored values cannot overflow. Left -8000 with width
    // 7905 ends at -95, off the screen, and becomes 1000.
    r.left = (l > screenWidth || l + w < 0) ? cardFallbackLeft : int(l);
    r.height = int(h);
    r.top = (t > screenHeight || t + h < 0) ? cardFallbackTop : int(t);
    return r;
}

CardLayout cardLayout(int outerWidth, int outerHeight)
{
    CardLayout c;
    c.windowWidth = qMax(outerWidth, cardMinimumWidth);
    c.windowHeight = qMax(outerHeight, cardMinimumHeight);
    c.close = cardDesignedClose;
    c.close.left = c.windowWidth - c.close.width - closeRightSpace;
    c.close.top = c.windowHeight - c.close.height - buttonsBottomSpace;
    c.print = cardDesignedPrint;
    c.print.left = c.close.left - buttonGap - c.print.width;
    c.print.top = c.close.top;
    c.text = cardDesignedText;
    // Needs c.close.top, so it follows the buttons. An outer height of 5355 puts Close at 4540 and
    // leaves 4270 for the text.
    c.text.height = qMax(0, c.close.top - textButtonGap - c.text.top);
    c.text.width = qMax(0, c.windowWidth - textWidthAllowance);
    return c;
}

} // namespace card
