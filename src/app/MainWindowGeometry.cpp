#include "app/MainWindowGeometry.h"

#include "app/NumberText.h"

#include <QtGlobal>

#include <algorithm>

namespace geometry {

namespace {

constexpr int defaultLeft = 1000;
constexpr int defaultTop = 1000;
constexpr int storedMinimumWidth = 6500;
constexpr int lowestFirstGridHeight = 5500;

} // namespace

units::TwipsRect restoredPlace(const QString& leftText, const QString& topText, const QString& widthText,
                               int screenWidth, int screenHeight)
{
    // Stored places are numbers the program wrote itself; anything else reads as 0 rather than
    // stopping the program.
    units::TwipsRect p;
    int left = int32AtStart(leftText, defaultLeft);
    int top = int32AtStart(topText, defaultTop);
    p.width = std::max(int32AtStart(widthText, storedMinimumWidth), storedMinimumWidth);
    // Wide enough to sum without overflow: the width is at most 2^31 - 1 and left at least -2^31.
    if (left > screenWidth || qint64(left) + p.width < 0)
        left = defaultLeft;
    p.left = left;
    p.height = heightWithoutGrid;
    if (top > screenHeight || qint64(top) + heightWithoutGrid < 0)
        top = defaultTop;
    p.top = top;
    return p;
}

int minimumHeight(bool gridVisible)
{
    return gridVisible ? minimumHeightWithGrid : heightWithoutGrid;
}

Layout layoutFor(int windowWidth, int innerHeight)
{
    Layout l;
    const int w = std::max(windowWidth, minimumWidth);
    l.frameWidth = w + 200;
    l.clearLeft = w - buttonWidth - 300;
    l.findLeft = w - buttonWidth - 300;
    l.nameWidth = std::min(l.findLeft - nameLeft - 300, maximumNameWidth);
    l.gridWidth = w - 600;
    l.nameColumnWidth = l.gridWidth - otherColumnsWidth;
    l.gridHeight = std::max(innerHeight - gridTop - 400, 500);
    return l;
}

int heightForFirstGrid(const QString& storedMainHeight)
{
    return std::max(int32AtStart(storedMainHeight, lowestFirstGridHeight), lowestFirstGridHeight);
}

} // namespace geometry
