#pragma once

#include <QList>

class QWidget;

// Windows placed by fixed positions (twips) keep their texts readable when the application font
// changes (View, Larger Text): captions keep to their room, controls grow to their text.
namespace common {

// `widget` (a label or a button) in the font it inherits, made smaller (not below 7 pt) while its
// text is wider than `room` pixels. A label takes its text's size.
void fitToRoom(QWidget* widget, int room);
// Labels that belong together (the captions of one form) in one font size: the largest, not below
// 7 pt, at which each label's text fits its own room (pixels, one per label).
void fitTogether(const QList<QWidget*>& labels, const QList<int>& rooms);
// `widget` (a label, radio button or check box) takes the size its text needs, from its top left.
void growToText(QWidget* widget);
// Does both again for every widget under `window` set up by them (after a font change).
void refitTexts(QWidget* window);

} // namespace common
