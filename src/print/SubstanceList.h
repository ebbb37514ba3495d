#pragma once

#include <QList>
#include <QString>

namespace common {
class ProgressReporter;
}

namespace db {
class Connection;
}

namespace print {

class PrintDocument;

// The complete list of substance data as one table: a heading row and one row per substance name
// in `languageCode`, ordered by UN number (order 0) or by name (order 1). Builds a complete
// document in `document`; on cancellation or failure sets printCancelled(), discards the document
// and returns false; `failure`, when given, then says what failed (it stays empty when the user
// stopped the run). A list without rows leaves an empty complete document.
// The widths of the list's six columns, in twips, for a printable width of `printableTwips`: 1000,
// 800, 700, 850 and 1350, and the rest for the Substance Name. Where that would leave the name less
// than 35 % of the width (narrow paper), the name gets 35 % and the other five share the rest in
// proportion to their widths.
QList<int> substanceListColumns(int printableTwips);

bool printSubstanceList(PrintDocument& document, db::Connection& connection, qint16 languageCode, int order,
                        common::ProgressReporter& progress, QString* failure = nullptr);

} // namespace print
