/*
 * Keeps one program-wide list of windows in the order they were added and closes them in reverse.
 * The list holds QPointers, which turn null when a window is destroyed, so windows need not sign
 * off; add() and closeAllExcept() clear out the null entries.
 */
#include "common/WindowRegistry.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace common {

namespace {

QList<QPointer<QWidget>>& registry()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

} // namespace

void WindowRegistry::add(QWidget* window)
{
    registry().removeAll(nullptr);
    // Adding a window twice keeps its first position, and null is ignored.
    if (window && !registry().contains(window))
        registry().append(window);
}

QList<QWidget*> WindowRegistry::windows()
{
    QList<QWidget*> live;
    for (const QPointer<QWidget>& w : registry()) {
        if (w)
            live.append(w.data());
    }
    return live;
}

void WindowRegistry::closeAllExcept(QWidget* mainWindow)
{
    const QList<QWidget*> live = windows();
    for (auto it = live.crbegin(); it != live.crend(); ++it) {
        if (*it != mainWindow)
            (*it)->close();
    }
    // A window that did not register still must not outlive the main window.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        // Registered windows were already asked above; one that stayed open is not asked a second
        // time.
        if (w != mainWindow && w->isWindow() && w->isVisible() && !live.contains(w))
            w->close();
    }
    registry().removeAll(nullptr);
}

} // namespace common
