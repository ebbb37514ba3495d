/*
 * Works out window places and control sizes in twips from numbers alone, touching no widget and
 * keeping no state between calls. A starting place comes either from stored texts or, centred,
 * from the screen's free area. The form's layout is derived separately from the window's size, and
 * the last functions choose the height and top for the grid's first appearance.
 */
#include "app/MainWindowGeometry.h"

#include "common/NumberText.h"

#include <QtGlobal>

#include <algorithm>

namespace geometry {

namespace {

constexpr int defaultLeft = 1000;
constexpr int defaultTop = 1000;
constexpr int storedMinimumWidth = 6500;
constexpr int lowestFirstGridHeight = 5500;
constexpr int defaultFirstGridHeight = 6500;

// Rounds up, so a share is not cut short: 60 percent of 15361 gives 9217, not 9216. The product is
// 64-bit because length times percent can exceed an int.
int share(int length, int percent)
{
    return int((qint64(length) * percent + 99) / 100);
}

} // namespace

common::TwipsRect restoredPlace(const QString& leftText, const QString& topText, const QString& widthText,
                               int screenWidth, int screenHeight)
{
    // Stored places are numbers the program wrote itself; anything else reads as 0 rather than
    // stopping the program.
    common::TwipsRect p;
    int left = common::int32AtStart(leftText, defaultLeft);
    int top = common::int32AtStart(topText, defaultTop);
    // A width that reads as 0 is raised to 6500 here.
    p.width = std::max(common::int32AtStart(widthText, storedMinimumWidth), storedMinimumWidth);
    // Wide enough to sum without overflow: the width is at most 2^31 - 1 and left at least -2^31.
    if (left > screenWidth || qint64(left) + p.width < 0)
        left = defaultLeft;
    // A window wider than the screen is cut to it and put where all of it shows.
    if (p.width > screenWidth && screenWidth >= minimumWidth) {
        p.width = screenWidth;
        left = 0;
    }
    p.left = left;
    // The height without the grid, 3600 + 480 = 4080; no stored height is used here.
    p.height = minimumHeight(false);
    if (top > screenHeight || qint64(top) + heightWithoutGrid < 0)
        top = defaultTop;
    p.top = top;
    return p;
}

common::TwipsRect firstRunPlace(const common::TwipsRect& screen)
{
    common::TwipsRect p;
    p.width = std::max(share(screen.width, firstRunPercent), minimumWidth);
    p.height = std::max(share(screen.height, firstRunPercent), minimumHeight(false));
    p.left = screen.left + (screen.width - p.width) / 2;
    p.top = screen.top + (screen.height - p.height) / 2;
    return p;
}

int minimumHeight(bool gridVisible)
{
    return (gridVisible ? minimumHeightWithGrid : heightWithoutGrid) + quickFindStripHeight;
}

int nameColumnWidth(int gridWidth, int otherColumns)
{
    return std::max(gridWidth - otherColumns - gridMargin, minimumNameColumn);
}

Layout layoutFor(int windowWidth, int innerHeight, int otherColumns)
{
    Layout l;
    // Narrower windows are laid out as if 7000 wide: findLeft is then 5425, nameWidth 3805 and
    // gridWidth 6400, and the name column takes its floor of 1500 because only 880 remain.
    const int w = std::max(windowWidth, minimumWidth);
    l.frameWidth = w + 200;
    l.clearLeft = w - buttonWidth - 300;
    l.findLeft = w - buttonWidth - 300;
    l.quickFindWidth = l.findLeft + buttonWidth - quickFindLeft;
    l.nameWidth = std::min(l.findLeft - nameLeft - 300, maximumNameWidth);
    l.gridWidth = w - 600;
    l.nameColumnWidth = nameColumnWidth(l.gridWidth, otherColumns);
    l.gridHeight = std::max(innerHeight - gridTop - 400, 500);
    return l;
}

int heightForFirstGrid(const QString& storedMainHeight)
{
    return std::max(common::int32AtStart(storedMainHeight, lowestFirstGridHeight), lowestFirstGridHeight);
}

int heightForFirstGrid(const std::optional<QString>& storedMainHeight, int currentHeight, int screenHeight)
{
    const int wanted = storedMainHeight ? heightForFirstGrid(*storedMainHeight)
                                        : std::max(defaultFirstGridHeight, currentHeight);
    // The minimum is applied last, so it wins over a low screen: a stored 9000 becomes 8000 on a
    // screen of 8000, but 4980 on one of 4000.
    return std::max(std::min(wanted, screenHeight), minimumHeight(true));
}

int topOnScreen(int top, int height, int screenHeight)
{
    if (qint64(top) + height <= screenHeight)
        return top;
    // A window taller than the screen gets top 0, which keeps its upper edge visible.
    return std::max(screenHeight - height, 0);
}

} // namespace geometry
