/*
 * Writes a small substance database from fixed lists, so that tests can expect exact rows and
 * counts. createDatabase() fills an empty file with the languages, titles() and substances(), then
 * adds the date and the interface texts if Options asks for them. Titles and substances meet
 * through ref and titleRef, and searchForm() derives the second form that is stored beside each
 * name. A row added to the lists can change the counts that tests expect.
 */
#pragma once

// A small database written row by row, for the search, the criteria lists and the main window.

#include "db/Connection.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

namespace fixture {

// The search form of a name: every character that upper-casing changes becomes "~".
inline QString searchForm(const QString& name)
{
    // Strings are compared, not characters, because upper-casing can give more than one: ß becomes
    // SS. A changed character still yields a single "~", so "Acetic acid" becomes "A~~~~~ ~~~~"
    // and the length stays the same.
    QString out;
    for (const QChar ch : name)
        out += QString(ch).toUpper() == QString(ch) ? ch : QLatin1Char('~');
    return out;
}

struct Title {
    // Not unique: ref 1 has an English and a French row.
    int ref;
    int language;
    QString name;
};

struct Substance {
    int id;
    int titleRef;
    int un;
    QString hin;
    QString label;
    QString reference;
    // Either -1 or 0 in this list; the command line shows the -1 of substance 1 as "Yes".
    int defaultValue;
    QString adrClass;
};

// Refs 1 and 8 carry the same English name for two substances. Ref 6 holds the LIKE wildcards %
// and _, ref 7 both kinds of quotes, a backslash and HTML tags, and ref 11 is all lower case.
inline const QList<Title>& titles()
{
    static const QList<Title> list = {
        {1, 1, QStringLiteral("ACETONE")},
        {1, 2, QStringLiteral("ACÉTONE")},
        {2, 1, QStringLiteral("ACETONE CYANOHYDRIN, STABILIZED")},
        {3, 1, QStringLiteral("ACETYLENE, DISSOLVED")},
        {4, 1, QStringLiteral("Acetic acid solution")},
        {5, 1, QStringLiteral("BENZENE")},
        {6, 1, QStringLiteral("100% PURE_OIL")},
        {7, 1, QStringLiteral("O'BRIEN \"X\" \\ <b>BOLD</b>")},
        {8, 1, QStringLiteral("ACETONE")},
        {9, 1, QStringLiteral("ZINC POWDER")},
        {10, 1, QStringLiteral("ÉTHER")},
        {11, 1, QStringLiteral("ammonia")},
    };
    return list;
}

// Substances 1 and 8 share the UN number 1090. The numbers 12 and 42 are shorter than four digits,
// so a typed 0012 has to be matched by value.
inline const QList<Substance>& substances()
{
    static const QList<Substance> list = {
        {1, 1, 1090, QStringLiteral("33"), QStringLiteral("3"), QStringLiteral("T301"), -1, QStringLiteral("3, F1, II")},
        {2, 2, 1541, QStringLiteral("60"), QStringLiteral("6.1"), QStringLiteral("T602"), 0, QStringLiteral("6.1, T1, I")},
        {3, 3, 1001, QStringLiteral("239"), QStringLiteral("2.1"), QStringLiteral("T201"), -1, QStringLiteral("2, 4F")},
        {4, 4, 2790, QStringLiteral("80"), QStringLiteral("8"), QStringLiteral("T801"), 0, QStringLiteral("8, C3, III")},
        {5, 5, 1114, QStringLiteral("33"), QStringLiteral("3"), QStringLiteral("T301"), 0, QStringLiteral("3, F1, II")},
        {6, 6, 12, QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("T302"), 0, QStringLiteral("3, F1, III")},
        {7, 7, 42, QStringLiteral("80"), QStringLiteral("8"), QStringLiteral("T801"), 0, QStringLiteral("8, C9")},
        {8, 8, 1090, QStringLiteral("33"), QStringLiteral("3"), QStringLiteral("T301"), 0, QStringLiteral("3, F1, II")},
        {9, 9, 1436, QStringLiteral("423"), QStringLiteral("4.3+4.2"), QStringLiteral("T403"), -1, QStringLiteral("4.3, WS, II")},
        {10, 10, 1155, QStringLiteral("33"), QStringLiteral("3"), QStringLiteral("T301"), 0, QStringLiteral("3, F1, I")},
        {11, 11, 1005, QStringLiteral("268"), QStringLiteral("2.3+8"), QStringLiteral("T205"), 0, QStringLiteral("2, 4TC")},
    };
    return list;
}

struct Options {
    QString dateText = QStringLiteral("15-03-2024"); // empty: no date row
    bool uiTexts = true;
    // Written after titles() in the same way; the ref decides which substance such a title belongs
    // to.
    QList<Title> extraTitles;
};

// Writes the fixture database at `path`. True on success.
inline bool createDatabase(const QString& path, const Options& options = {})
{
    if (!testsupport::createEmptyDatabase(path))
        return false;
    db::Connection c;
    if (!c.open(path))
        return false;
    // Language 3 differs from the others by the 0 in its last column. Language 4 has no title
    // unless extraTitles brings one.
    bool ok = c.exec(QStringLiteral("insert into Languages values (1, 'English', -1), (2, 'Français', -1), "
                                    "(3, 'Hidden', 0), (4, 'Deutsch & Co', -1)"));
    db::Statement t = c.prepare(QStringLiteral("insert into Titles values (?, ?, ?, ?)"));
    for (const Title& title : titles() + options.extraTitles) {
        t.reset();
        t.bind(1, title.ref).bind(2, title.language).bind(3, title.name).bind(4, searchForm(title.name));
        ok = t.exec() && ok;
    }
    db::Statement s = c.prepare(
        QStringLiteral("insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, "
                       "DefaultValue, CC, PG, ADRClass) values (?, ?, ?, ?, ?, '', ?, ?, '', '', ?)"));
    for (const Substance& x : substances()) {
        s.reset();
        s.bind(1, x.id).bind(2, x.titleRef).bind(3, x.un).bind(4, x.hin).bind(5, x.label).bind(6, x.reference);
        s.bind(7, x.defaultValue).bind(8, x.adrClass);
        ok = s.exec() && ok;
    }
    if (!options.dateText.isEmpty()) {
        db::Statement d = c.prepare(QStringLiteral("insert into Sentences values ('ddd', 0, ?)"));
        d.bind(1, options.dateText);
        ok = d.exec() && ok;
    }
    // Just languages 1 and 2 get texts here; languages 3 and 4 have no row of their own.
    if (options.uiTexts)
        ok = c.exec(QStringLiteral("insert into UITextStrings (LanguageCode, Substance, TAV) values "
                                   "(1, 'Substance', 'Card'), (2, 'Matière', 'Fiche')"))
            && ok;
    return ok;
}

} // namespace fixture
