/*
 * Copies one language's UITextStrings row into a hash under lower-cased column names, so later
 * lookups run no query and ignore letter case.
 */
#include "db/UiTextRow.h"

#include "db/Connection.h"

namespace db {

std::optional<QString> UiTextRow::text(const QString& column) const
{
    if (!present)
        return std::nullopt;
    const auto it = values.constFind(column.toLower());
    // An unknown column and a null value give the caller the same answer.
    if (it == values.constEnd() || it->isNull())
        return std::nullopt;
    return it->toString();
}

UiTextRow UiTextRow::load(Connection& connection, qint16 languageCode)
{
    UiTextRow row;
    // The language code is a number the program holds itself; it is still bound.
    Statement s = connection.prepare(QStringLiteral("select * from UITextStrings where LanguageCode = ?"));
    s.bind(1, int(languageCode));
    if (!s.next()) {
        // A language without a row is no error: readError stays empty then.
        if (s.hasError() || !s.isValid())
            row.readError = s.lastError();
        return row;
    }
    row.present = true;
    // Taking whatever columns the table has lets text() find a new one unchanged.
    for (int i = 0; i < s.columnCount(); ++i)
        row.values.insert(s.columnName(i).toLower(), s.value(i));
    return row;
}

} // namespace db
