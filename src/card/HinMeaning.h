#pragma once

#include "card/AdrText.h"

#include <QString>
#include <QStringList>

// What a hazard identification number (the upper number of the orange plate) means, in words, in
// English, German or French. The numbers of the list of ADR 2025 (5.3.2.3.2) mean what the list says;
// any other valid number gets a meaning composed from its figures (5.3.2.3.1), which is ours and is
// always shown as such. No widgets: the card window, the checks and vantoris-tool share it.
namespace card {

// What a text is as a hazard identification number. Spaces around it are ignored and a lower-case
// x counts as X.
enum class HinStatus {
    Empty,    // no text: the substance has no number
    Invalid,  // not a hazard identification number
    Listed,   // in the ADR list
    Composed, // valid, not in the list: its meaning is composed from its figures
};
// Valid (ADR 5.3.2.3.1): two or three figures, optionally preceded by X; the first figure is a
// primary hazard, 2 to 9, each further one 2 to 9 or a zero after a single figure; or a number of the
// list; or, for class 1, a classification code such as 1.5D.
HinStatus hinStatus(const QString& text);
bool isValidHin(const QString& text);  // Listed or Composed
bool isListedHin(const QString& text); // in the ADR list
// Every number of the ADR list.
QStringList listedHins();
// `text` without the spaces around it and in capitals; empty when it is no valid number.
QString normalisedHin(const QString& text);
// True for a valid number beginning with X: the substance reacts dangerously with water.
bool reactsDangerouslyWithWater(const QString& hin);

struct HinMeaning {
    bool valid = false;  // false: not a hazard identification number, the rest is empty
    bool listed = false; // the number is in the ADR list; false (and valid): composed, our words
    QString text;
    bool water = false; // begins with X
};
HinMeaning hinMeaning(const QString& hin, HinLanguage language);

// What the band and the plate's tooltip say of `hin`: the listed meaning; for a composed one the
// marker, a space and the meaning, which starts at `composedFrom` (shown in italics); for a text that
// is no number, notValidHinText; nothing for an empty one.
struct HinDescription {
    QString text;
    qsizetype composedFrom = -1; // -1: nothing composed
};
HinDescription describeHin(const QString& hin, HinLanguage language);

// "Not in the ADR list — composed from its digits:", put before every composed meaning.
QString composedMarkerText(HinLanguage language);
// "Not a valid hazard identification number", in place of a meaning.
QString notValidHinText(HinLanguage language);
// The warning shown for a number beginning with X.
QString waterWarning(HinLanguage language);

} // namespace card
