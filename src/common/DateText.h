#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace common {

// One conversion for the data file's date line and the stored date row. Accepted:
// dd-mm-yyyy, dd.mm.yyyy, dd/mm/yyyy, yyyy-mm-dd and dd-Mon-yyyy (English month abbreviations,
// any letter case). Day and month may have one digit. Surrounding blanks are ignored.
std::optional<QDate> parseDateText(const QString& text);

// Date of a database that carries none: 1 January 2003, written "01-01-2003".
QDate defaultDatabaseDate();

// "dd-MMM-yyyy" with the month's abbreviated name in the user's locale (01-Jan-2003).
QString formatDisplayDate(const QDate& date);
// The system's short date form.
QString formatShortDate(const QDate& date);

} // namespace common
