#pragma once

#include <QString>

class ProgressReporter;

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
bool printSubstanceList(PrintDocument& document, db::Connection& connection, qint16 languageCode, int order,
                        ProgressReporter& progress, QString* failure = nullptr);

} // namespace print
