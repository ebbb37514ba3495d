#pragma once

#include "common/ColourScheme.h"

class QMainWindow;
class QMenu;

namespace app {

// Applies `scheme` to every window of the program at once: the palette (by night with a style that
// follows palettes on every platform) and the application font. Remembers the system's own palette,
// style and font the first time, to go back to them.
void applyColourScheme(const common::ColourScheme& scheme);

// Adds the "&View" menu to `window`'s menu bar, after the menus already there: "&Night Colours" and
// "&Larger Text", checkable, each applied at once and stored. Applies the stored scheme first.
QMenu* addViewMenu(QMainWindow* window);

} // namespace app
