#pragma once

#include <QtGlobal>

class ProgressReporter;

namespace db {
class Connection;
}

namespace print {

class PrintDocument;

// The complete list of substance data as one table: a heading row and one row per substance name
// in `languageCode`, ordered by UN number (order 0) or by name (order 1). Builds a complete
// document in `document`; on cancellation or failure sets printCancelled(), discards the document
// and returns false. A list without rows leaves an empty complete document.
bool printSubstanceList(PrintDocument& document, db::Connection& connection, qint16 languageCode, int order,
                        ProgressReporter& progress);

} // namespace print
