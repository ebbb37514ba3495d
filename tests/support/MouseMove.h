#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport
{

// Sends `w` a pointer move to `pos` with no button down, as hovering does.
inline void moveOver(QWidget* w, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace testsupport
