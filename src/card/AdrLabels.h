#pragma once

#include "card/AdrText.h"

#include <QString>
#include <QStringList>

// The ADR danger labels as facts: which codes name a label (and so get a placard drawn), and the
// name of each label's class, in English, German or French. No widgets; HazardPainter draws them.
namespace card {

// The label codes of an ADR label text: "2.3+5.1+8" gives "2.3", "5.1" and "8". Parts are split at
// "+" (and at spaces or commas), without the spaces around them; empty parts are dropped.
QStringList adrLabelCodes(const QString& label);
// `code` without the spaces around it and in capitals ("7x" is "7X").
QString normalisedLabelCode(const QString& code);
// True for a code that a placard is drawn for: every label code of ADR 2025 Table A (1, 1.4, 1.5,
// 1.6, 2.1, 2.2, 2.3, 3, 4.1, 4.2, 4.3, 5.1, 5.2, 6.1, 6.2, 7X, 7E, 8, 9, 9A), the other divisions of
// class 1 (1.1 to 1.3), the label models of class 7 (7A, 7B, 7C, 7D) and a bare 7.
bool isAdrLabelCode(const QString& code);
// Every such code.
QStringList adrLabelCodeList();
// The codes of `label` that no placard is drawn for, as written.
QStringList unknownLabelCodes(const QString& label);

// "Class 3 — flammable liquids" in `language`; for a code that is no label, says so.
QString placardToolTip(const QString& code, HinLanguage language);

} // namespace card
