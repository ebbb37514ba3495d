#pragma once

#include "app/Twips.h"

#include <QString>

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
// Widths of the result columns other than the name, plus the margin the name column leaves.
constexpr int otherColumnsWidth = 5520;

// The load step: the stored MainLeft, MainTop and MainWidth texts (their defaults when missing)
// on a screen of the given size in twips. A text that is not a number reads as 0.
units::TwipsRect restoredPlace(const QString& left, const QString& top, const QString& width,
                               int screenWidth, int screenHeight);

// The smallest outer size the window may take.
int minimumHeight(bool gridVisible);

// Where the resize step puts things for an outer window width and an inner (client below the menu)
// height, both in twips.
struct Layout {
    int frameWidth = 0;
    int findLeft = 0;
    int clearLeft = 0;
    int nameWidth = 0;
    int gridWidth = 0;
    int nameColumnWidth = 0;
    int gridHeight = 0;
};
Layout layoutFor(int windowWidth, int innerHeight);

// The height the window takes when the grid is shown for the first time: the stored MainHeight,
// at least 5500.
int heightForFirstGrid(const QString& storedMainHeight);

} // namespace geometry
