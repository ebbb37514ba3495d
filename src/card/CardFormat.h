#pragma once

#include <QTextFormat>
#include <QtGlobal>

// Units and marks shared by the card composer, the RTF writer and the card views.
namespace card {

// Card lengths are twips, turned into document pixels by app/Twips.h; font sizes stay in points.

// The card's character format: Arial 9.75 pt.
inline QString cardFontFamily() { return QStringLiteral("Arial"); }
constexpr qreal cardFontPointSize = 9.75;

// Every block of a composed card carries its paragraph settings in twips as well, so that writers
// (RTF, text) reproduce them exactly instead of converting pixels back.
enum BlockProperty {
    LeftIndentTwips = QTextFormat::UserProperty + 1, // where the first line starts (the bullet, if any)
    HangingIndentTwips,                              // later lines (and a bullet's text) start this much further right
    TabStopTwips,                                    // the one tab stop; absent when none
    BulletOn,                                        // bool: the paragraph is a bulleted item
};

} // namespace card
