/*
 * Fits widget texts to their places and can do so again later. The two fitting functions leave
 * their rule on the widget as a dynamic property, and refitTexts() finds those properties among a
 * window's descendants and applies the same rule anew.
 */
#include "app/TextFit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVariant>

namespace app {

namespace {

const char* const roomProperty = "vantorisTextRoom";
const char* const growProperty = "vantorisTextGrows";

int textWidth(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Measuring a label also resizes it to its text.
        label->adjustSize();
        return label->width();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->fontMetrics().horizontalAdvance(button->text());
    return 0;
}

} // namespace

void fitToRoom(QWidget* widget, int room)
{
    widget->setProperty(roomProperty, room);
    // The inherited font first: the room may take a larger one than before.
    widget->setFont(QFont());
    QFont font = widget->font();
    // Shrinks by half points and stops at 7 or below, so a 9 point font takes at most four steps
    // and a long text may still exceed the room.
    while (textWidth(widget) > room && font.pointSizeF() > 7.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        widget->setFont(font);
    }
}

void growToText(QWidget* widget)
{
    widget->setProperty(growProperty, true);
    widget->adjustSize();
}

void refitTexts(QWidget* window)
{
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* widget : children) {
        const QVariant room = widget->property(roomProperty);
        if (room.isValid())
            fitToRoom(widget, room.toInt());
        else if (widget->property(growProperty).toBool())
            growToText(widget);
    }
}

} // namespace app
