#pragma once

#include <QList>

class QWidget;

namespace common {

// The program's top-level windows in the order they were created, so that shut-down can close them
// from the last one back to the first. Every window other than the main window registers itself
// when it is created.

class WindowRegistry
{
public:
    static void add(QWidget* window);
    // Live windows, oldest first.
    static QList<QWidget*> windows();
    // Closes every live window except `mainWindow`, newest first; each runs its own close handling.
    static void closeAllExcept(QWidget* mainWindow);
};

} // namespace common
