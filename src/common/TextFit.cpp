/*
 * Shrinks fonts until captions fit a width in pixels, or sizes widgets to their text, and leaves
 * the rule used on each widget as dynamic properties. refitTexts later reads those properties back
 * and applies the same rules again, gathering groups by the key their members share.
 */
#include "common/TextFit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMap>
#include <QVariant>

namespace common {

namespace {

const char* const roomProperty = "vantorisTextRoom";
const char* const growProperty = "vantorisTextGrows";
const char* const groupProperty = "vantorisTextGroup";

int textWidth(QWidget* widget)
{
    // A label is measured by its adjusted size, margins included, a button by its text alone.
    // Other widgets count as 0 wide, so with a room of 0 or more they are not shrunk.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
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
    // Goes down in half points, 9 to 8.5 to 8, and gives up at 7 even if the text is still too
    // wide. A font sized in pixels reports a point size of -1 and is left alone.
    while (textWidth(widget) > room && font.pointSizeF() > 7.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        widget->setFont(font);
    }
}

void fitTogether(const QList<QWidget*>& labels, const QList<int>& rooms)
{
    if (labels.isEmpty() || labels.size() != rooms.size())
        return;
    // The group is found again after a font change by its first member.
    const QVariant group = QVariant::fromValue(static_cast<void*>(labels.first()));
    for (int i = 0; i < labels.size(); ++i) {
        labels.at(i)->setProperty(groupProperty, group);
        labels.at(i)->setProperty(roomProperty, rooms.at(i));
        labels.at(i)->setFont(QFont());
    }
    QFont font = labels.first()->font();
    // Tries a candidate font without touching the labels. A member that is no QLabel counts as
    // fitting, yet gets the common font below.
    auto fits = [&] {
        const QFontMetrics metrics(font);
        for (int i = 0; i < labels.size(); ++i) {
            const auto* label = qobject_cast<const QLabel*>(labels.at(i));
            if (label && metrics.horizontalAdvance(label->text()) > rooms.at(i))
                return false;
        }
        return true;
    };
    while (!fits() && font.pointSizeF() > 7.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QWidget* label : labels) {
        label->setFont(font);
        label->adjustSize();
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
    QMap<void*, QPair<QList<QWidget*>, QList<int>>> groups;
    for (QWidget* widget : children) {
        const QVariant room = widget->property(roomProperty);
        const QVariant group = widget->property(groupProperty);
        // The group is tested first because its members carry a room too; fitted one by one they
        // would end in different font sizes.
        if (group.isValid()) {
            auto& members = groups[group.value<void*>()];
            members.first << widget;
            members.second << room.toInt();
        } else if (room.isValid())
            fitToRoom(widget, room.toInt());
        else if (widget->property(growProperty).toBool())
            growToText(widget);
    }
    // Groups wait until the walk is over, since the common size depends on every member's text.
    for (const auto& members : std::as_const(groups))
        fitTogether(members.first, members.second);
}

} // namespace common
