#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace common {
class ProgressReporter;
}

namespace db {
class Connection;
}

namespace print {

class PrintDocument;

// The widths of the list's six columns and the font size it is set in. The five code columns (UN
// No., HIN, TAVC, Default, Label) never break their texts.
struct ListColumns {
    QList<int> widths; // twips
    qreal points = 10;
};
// The least widths, in twips, the five code columns need at `points` so that no text of theirs (the
// heading in bold included) breaks.
using CodeWidths = std::function<std::array<int, 5>(qreal points)>;
// The columns for a printable width of `printableTwips`: 1000, 800, 700, 850 and 1350 twips (or
// what a code needs, if more), and the rest for the Substance Name. Where that would leave the name
// less than 35 % of the width (narrow paper), the code columns give up their spare room, down to
// what their codes need; then the name gives up width, down to 25 %; then the font steps down by
// half a point at a time, down to 6 points. A code is never broken: at 6 points the name has what
// is left.
ListColumns substanceListColumns(int printableTwips, const CodeWidths& needed);

// The complete list of substance data as one table: a heading row and one row per substance name
// in `languageCode`, ordered by UN number (order 0) or by name (order 1). Builds a complete
// document in `document`; on cancellation or failure sets printCancelled(), discards the document
// and returns false; `failure`, when given, then says what failed (it stays empty when the user
// stopped the run). A list without rows leaves an empty complete document.
bool printSubstanceList(PrintDocument& document, db::Connection& connection, qint16 languageCode, int order,
                        common::ProgressReporter& progress, QString* failure = nullptr);

} // namespace print
