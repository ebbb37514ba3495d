#pragma once

#include "common/Twips.h"

#include <QString>

#include <optional>

// The main window's layout as plain arithmetic on twips (app/Twips.h), so that the rules can be
// checked as numbers without a window.
namespace geometry {

// Designed places of the search form (twips).
constexpr int nameLeft = 1320;
constexpr int buttonWidth = 1275;
constexpr int gridLeft = 240;
constexpr int gridTop = 2640;
constexpr int minimumWidth = 7000;
constexpr int heightWithoutGrid = 3600;
constexpr int minimumHeightWithGrid = 4500;
constexpr int maximumNameWidth = 7000;
// Designed widths of the result columns other than the name, and the margin the name column
// leaves for the grid's frame and scroll bar.
constexpr int designedOtherColumns = 5200;
constexpr int gridMargin = 320;
// The name column never gets narrower than this; the grid scrolls sideways instead.
constexpr int minimumNameColumn = 1500;

// The quick find: a strip above the search form, its box in line with the form's captions on the
// left and the buttons on the right.
constexpr int quickFindStripHeight = 480;
constexpr int quickFindLeft = 300;
constexpr int quickFindTop = 90;
constexpr int quickFindHeight = 330;

// The first window when no place is stored: at least this share of the screen each way, centred.
constexpr int firstRunPercent = 60;

// The load step: the stored MainLeft, MainTop and MainWidth texts (their defaults when missing)
// on a screen of the given size in twips. A text that is not a number reads as 0. A width no
// screen can show is cut to the screen's and the window moved onto it.
common::TwipsRect restoredPlace(const QString& left, const QString& top, const QString& width,
                               int screenWidth, int screenHeight);

// The first window when nothing is stored, on a screen whose free area is `screen`.
common::TwipsRect firstRunPlace(const common::TwipsRect& screen);

// The smallest outer size the window may take (the quick find's strip included).
int minimumHeight(bool gridVisible);

// Where the resize step puts things for an outer window width and an inner (client below the menu)
// height, both in twips.
struct Layout {
    int quickFindWidth = 0;
    int frameWidth = 0;
    int findLeft = 0;
    int clearLeft = 0;
    int nameWidth = 0;
    int gridWidth = 0;
    int nameColumnWidth = 0;
    int gridHeight = 0;
};
// `innerHeight` is the search form's, below the quick find; `otherColumns` the width the result
// columns other than the name take.
Layout layoutFor(int windowWidth, int innerHeight, int otherColumns = designedOtherColumns);

// The name column: what the grid leaves after the other columns, at least minimumNameColumn.
int nameColumnWidth(int gridWidth, int otherColumns);

// The height the window takes when the grid is shown for the first time: the stored MainHeight,
// at least 5500.
int heightForFirstGrid(const QString& storedMainHeight);
// The same with nothing stored (the default 6500, or the window's height when that is more) and
// never more than the screen's height.
int heightForFirstGrid(const std::optional<QString>& storedMainHeight, int currentHeight, int screenHeight);
// The top that keeps a window of `height` on a screen `screenHeight` high (moved up when needed).
int topOnScreen(int top, int height, int screenHeight);

} // namespace geometry
