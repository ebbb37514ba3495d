#pragma once

// A small database in English (1), German (2) and French (3) for the quick find: accents, a ß, an
// œ, codes in upper case, one substance named in English only, and hostile characters in a name.

#include "db/Connection.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

namespace quickfixture {

struct Entry {
    int id;
    int un;
    QString hin;
    QString label;
    QString card;
    QStringList names; // English, German, French; an empty name: none in that language
};

inline const QList<Entry>& entries()
{
    static const QList<Entry> list = {
        {1, 1090, "33", "3", "L-01", {"ACETONE", "ACETON", "ACÉTONE"}},
        {2, 1541, "60", "6.1", "T-01",
         {"ACETONE CYANOHYDRIN, STABILIZED", "ACETONCYANHYDRIN, STABILISIERT", "CYANHYDRINE D'ACÉTONE STABILISÉE"}},
        {3, 1005, "268", "2.3+8", "G-05", {"AMMONIA, ANHYDROUS", "AMMONIAK, WASSERFREI", "AMMONIAC ANHYDRE"}},
        {4, 2014, "58", "5.1+8", "O-02",
         {"HYDROGEN PEROXIDE, AQUEOUS SOLUTION", "WASSERSTOFFPEROXID, WÄSSRIGE LÖSUNG",
          "PEROXYDE D'HYDROGÈNE EN SOLUTION AQUEUSE"}},
        {5, 1219, "33", "3", "L-01", {"ISOPROPANOL", "ISOPROPANOL", "ISOPROPANOL"}},
        {6, 1830, "80", "8", "C-01", {"SULPHURIC ACID", "SCHWEFELSÄURE", "ACIDE SULFURIQUE"}},
        {7, 1428, "X423", "4.3", "W-01", {"SODIUM", "NATRIUM", "SODIUM"}},
        {8, 1381, "46", "4.2+6.1", "S-02", {"PHOSPHORUS, WHITE", "PHOSPHOR, WEIß", "PHOSPHORE BLANC"}},
        {9, 1402, "423", "4.3", "W-02", {"CALCIUM CARBIDE", "CALCIUMCARBID", "CARBURE DE CALCIUM"}},
        {10, 3295, "33", "3", "L-03", {"CARBURETTOR FLUID", "VERGASERFLÜSSIGKEIT", "LIQUIDE POUR CARBURATEUR"}},
        {11, 1203, "33", "3", "L-02", {"PETROL", "BENZIN", "ESSENCE"}},
        {12, 1114, "33", "3", "L-01", {"BENZENE", "BENZOL", "BENZÈNE"}},
        {13, 1993, "30", "3", "L-04", {"FLAMMABLE LIQUID, N.O.S. (50% SOLVENT_X)", "", ""}},
        {14, 1017, "265", "2.3+5.1+8", "G-06", {"CHLORINE", "CHLOR", "CHLORE"}},
        {15, 3056, "30", "3", "L-04",
         {"n-HEPTALDEHYDE", "n-HEPTALDEHYD", "ALDÉHYDE HEPTYLIQUE-n (ŒNANTHOL)"}},
    };
    return list;
}

// Writes the database at `path`; each substance's title reference is its ID times 10.
inline bool createDatabase(const QString& path)
{
    if (!testsupport::createEmptyDatabase(path))
        return false;
    db::Connection c;
    if (!c.open(path))
        return false;
    bool ok = c.exec(QStringLiteral("insert into Languages values (1, 'English', -1), (2, 'Deutsch', -1), "
                                    "(3, 'Français', -1)"));
    db::Statement t = c.prepare(QStringLiteral("insert into Titles values (?, ?, ?, ?)"));
    db::Statement s = c.prepare(
        QStringLiteral("insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, "
                       "DefaultValue, CC, PG, ADRClass) values (?, ?, ?, ?, ?, '', ?, 0, '', '', '')"));
    for (const Entry& e : entries()) {
        for (int language = 1; language <= 3; ++language) {
            const QString name = e.names.at(language - 1);
            if (name.isEmpty())
                continue;
            t.reset();
            t.bind(1, e.id * 10).bind(2, language).bind(3, name).bind(4, name.toUpper());
            ok = t.exec() && ok;
        }
        s.reset();
        s.bind(1, e.id).bind(2, e.id * 10).bind(3, e.un).bind(4, e.hin).bind(5, e.label).bind(6, e.card);
        ok = s.exec() && ok;
    }
    return ok;
}

} // namespace quickfixture
