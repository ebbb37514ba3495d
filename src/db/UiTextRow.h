#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {

class Connection;

// The UITextStrings row of one language, held for the card composer. `present` is false when the
// language has no row or the table cannot be read; a column never set holds a null value.
struct UiTextRow {
    bool present = false;
    QString readError; // why the table could not be read; empty when it was
    QHash<QString, QVariant> values; // keyed by lower-case column name

    // The text of `column` (any letter case); empty optional when the row or the value is missing.
    std::optional<QString> text(const QString& column) const;

    static UiTextRow load(Connection& connection, qint16 languageCode);
};

} // namespace db
