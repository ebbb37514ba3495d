/*
 * Creates an empty database with openNew and fills it one row at a time through prepared
 * statements. The helpers return false on failure, so callers can wrap them in QVERIFY or ignore
 * the result.
 */
#pragma once

#include "db/Connection.h"
#include "support/TestSupport.h"

#include <QString>
#include <QVariant>

// A small database made row by row for the printout tests.
namespace printfixture {

struct Substance {
    int id;
    int titleRef;
    QVariant number; // null for none
    QString hin;
    QString label;
    QString reference;
    QVariant defaultValue; // -1, 0 or null
};

inline bool addLanguage(db::Connection& c, int id, const QString& name)
{
    db::Statement s = c.prepare(QStringLiteral("INSERT INTO Languages (ID, LanguageName, Display) VALUES (?, ?, -1)"));
    return s.bind(1, id).bind(2, name).exec();
}

inline bool addTitle(db::Connection& c, int titleRef, int language, const QString& name)
{
    db::Statement s = c.prepare(QStringLiteral(
        "INSERT INTO Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch) VALUES (?, ?, ?, ?)"));
    // The search column gets the upper-case form of the name, derived here so that the two columns
    // cannot drift apart.
    return s.bind(1, titleRef).bind(2, language).bind(3, name).bind(4, name.toUpper()).exec();
}

inline bool addSubstance(db::Connection& c, const Substance& x)
{
    db::Statement s = c.prepare(QStringLiteral("INSERT INTO Substances (ID, TitleRef, NumberValue, HIN, Label, "
                                               "Reference, DefaultValue) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    s.bind(1, x.id).bind(2, x.titleRef).bind(3, x.number);
    // A null QString is bound as a null value, but an empty, non-null one is bound as text. Pass
    // QString() for a substance without the field, not "".
    s.bind(4, x.hin.isNull() ? QVariant() : QVariant(x.hin));
    s.bind(5, x.label.isNull() ? QVariant() : QVariant(x.label));
    s.bind(6, x.reference.isNull() ? QVariant() : QVariant(x.reference));
    s.bind(7, x.defaultValue);
    return s.exec();
}

// Opens a fresh database with the schema at `path`.
inline bool openNew(db::Connection& c, const QString& path)
{
    // The file must exist with its schema before it is opened; if creating it fails, the open is
    // not tried.
    return testsupport::createEmptyDatabase(path) && c.open(path);
}

} // namespace printfixture
