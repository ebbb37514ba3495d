/*
 * Builds small substance databases in three languages for tests of the quick find. entries() and
 * confusables() each hold a fixed list in memory, and createDatabase() writes one of them to a
 * file: first the languages, then for each entry its titles and its substance row. A title and its
 * substance are joined by a number both rows carry, the entry's ID times 10. The caller has to
 * check the returned bool, since a failed insert does not stop the writing.
 */
#pragma once

// A small database in English (1), German (2) and French (3) for the quick find: accents, a ß, an
// œ, codes in upper case, one substance named in English only, and hostile characters in a name.

#include "db/Connection.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

namespace quickfixture {

// One substance in the form the lists use; createDatabase() spreads it over one row in Substances
// and up to three in Titles.
struct Entry {
    // Becomes the ID and, times 10, the TitleRef, so it must differ between the entries of one
    // list.
    int id;
    // May repeat within a list: confusables() has 1203 twice, under the IDs 12030 and 12031.
    int un;
    QString hin;
    QString label;
    QString card;
    // Needs three strings even if a language has no name, because createDatabase() reads positions
    // 0 to 2 without looking at the length.
    QStringList names; // English, German, French; an empty name: none in that language
};

// Some names lie close together: ACETONE is also the beginning of ACETONE CYANOHYDRIN, STABILIZED,
// and the German BENZIN (1203) resembles BENZOL (1114). Entry 13 has a percent sign and an
// underscore in its name, both of them wildcards in an SQL LIKE pattern.
inline const QList<Entry>& entries()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // after the function returns and callers need no copy.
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

// Names a crew confuses: whole names and longer names that begin with them, names that share a
// word, British and American spellings, a UN number with several names. IDs are the UN number
// times 10 plus a running digit. The database is made the same way as the one above.
inline const QList<Entry>& confusables()
{
    // IDs have five digits here and at most two in entries(), so a UN number that stands in both
    // lists has different IDs: 1017 is 14 there and 10170 here.
    static const QList<Entry> list = {
        {10490, 1049, "23", "2.1", "G-03", {"HYDROGEN, COMPRESSED", "WASSERSTOFF, VERDICHTET", "HYDROGÈNE COMPRIMÉ"}},
        {10480, 1048, "268", "2.3+8", "G-04",
         {"HYDROGEN BROMIDE, ANHYDROUS", "BROMWASSERSTOFF, WASSERFREI", "BROMURE D'HYDROGÈNE ANHYDRE"}},
        {10500, 1050, "268", "2.3+8", "G-04",
         {"HYDROGEN CHLORIDE, ANHYDROUS", "CHLORWASSERSTOFF, WASSERFREI", "CHLORURE D'HYDROGÈNE ANHYDRE"}},
        {10530, 1053, "263", "2.3+2.1", "G-04", {"HYDROGEN SULPHIDE", "SCHWEFELWASSERSTOFF", "SULFURE D'HYDROGÈNE"}},
        {19710, 1971, "23", "2.1", "G-03", {"METHANE, COMPRESSED", "METHAN, VERDICHTET", "MÉTHANE COMPRIMÉ"}},
        {12300, 1230, "336", "3+6.1", "L-03", {"METHANOL", "METHANOL", "MÉTHANOL"}},
        {27890, 2789, "83", "8+3", "C-01", {"ACETIC ACID, GLACIAL", "ESSIGSÄURE, EISESSIG", "ACIDE ACÉTIQUE GLACIAL"}},
        {17150, 1715, "83", "8+3", "C-01", {"ACETIC ANHYDRIDE", "ESSIGSÄUREANHYDRID", "ANHYDRIDE ACÉTIQUE"}},
        {17440, 1744, "886", "8+6.1", "C-03", {"BROMINE", "BROM", "BROME"}},
        {10090, 1009, "20", "2.2", "G-01",
         {"BROMOTRIFLUOROMETHANE (REFRIGERANT GAS R 13B1)", "BROMTRIFLUORMETHAN (GAS ALS KÄLTEMITTEL R 13B1)",
          "BROMOTRIFLUOROMÉTHANE (GAZ RÉFRIGÉRANT R 13B1)"}},
        {10180, 1018, "20", "2.2", "G-01",
         {"CHLORODIFLUOROMETHANE (REFRIGERANT GAS R 22)", "CHLORDIFLUORMETHAN (GAS ALS KÄLTEMITTEL R 22)",
          "CHLORODIFLUOROMÉTHANE (GAZ RÉFRIGÉRANT R 22)"}},
        {31590, 3159, "20", "2.2", "G-01",
         {"1,1,1,2-TETRAFLUOROETHANE (REFRIGERANT GAS R 134a)", "1,1,1,2-TETRAFLUORETHAN (GAS ALS KÄLTEMITTEL R 134a)",
          "TÉTRAFLUORO-1,1,1,2 ÉTHANE (GAZ RÉFRIGÉRANT R 134a)"}},
        {18880, 1888, "60", "6.1", "T-01", {"CHLOROFORM", "CHLOROFORM", "CHLOROFORME"}},
        {12380, 1238, "663", "6.1+3+8", "T-02",
         {"METHYL CHLOROFORMATE", "METHYLCHLORFORMIAT", "CHLOROFORMIATE DE MÉTHYLE"}},
        {22570, 2257, "X423", "4.3", "W-01", {"POTASSIUM", "KALIUM", "POTASSIUM"}},
        {14860, 1486, "50", "5.1", "O-01", {"POTASSIUM NITRATE", "KALIUMNITRAT", "NITRATE DE POTASSIUM"}},
        {14900, 1490, "50", "5.1", "O-01",
         {"POTASSIUM PERMANGANATE", "KALIUMPERMANGANAT", "PERMANGANATE DE POTASSIUM"}},
        {14280, 1428, "X423", "4.3", "W-01", {"SODIUM", "NATRIUM", "SODIUM"}},
        {18230, 1823, "80", "8", "C-02",
         {"SODIUM HYDROXIDE, SOLID", "NATRIUMHYDROXID, FEST", "HYDROXYDE DE SODIUM SOLIDE"}},
        {11200, 1120, "30", "3", "L-02", {"BUTANOLS", "BUTANOLE", "BUTANOLS"}},
        {12020, 1202, "30", "3", "L-02", {"DIESEL FUEL", "DIESELKRAFTSTOFF", "CARBURANT DIESEL"}},
        {12030, 1203, "33", "3", "L-01", {"GASOLINE", "OTTOKRAFTSTOFF", "GAZOLINE"}},
        {12031, 1203, "33", "3", "L-01", {"PETROL", "BENZIN", "ESSENCE"}},
        {12670, 1267, "33", "3", "L-01", {"PETROLEUM CRUDE OIL", "ERDÖL, ROH", "PÉTROLE BRUT"}},
        {10790, 1079, "268", "2.3+8", "G-04", {"SULPHUR DIOXIDE", "SCHWEFELDIOXID", "DIOXYDE DE SOUFRE"}},
        {13500, 1350, "40", "4.1", "S-01", {"SULPHUR", "SCHWEFEL", "SOUFRE"}},
        {18300, 1830, "80", "8", "C-01",
         {"SULPHURIC ACID with more than 51% acid", "SCHWEFELSÄURE mit mehr als 51 % Säure",
          "ACIDE SULFURIQUE contenant plus de 51 % d'acide"}},
        {18310, 1831, "X886", "8+6.1", "C-03",
         {"SULPHURIC ACID, FUMING", "SCHWEFELSÄURE, RAUCHEND", "ACIDE SULFURIQUE FUMANT"}},
        {20310, 2031, "80", "8", "C-01",
         {"NITRIC ACID, other than red fuming, with less than 65% nitric acid",
          "SALPETERSÄURE, ausgenommen rotrauchende, mit weniger als 65 % Säure",
          "ACIDE NITRIQUE, autre que l'acide nitrique fumant rouge, contenant moins de 65 % d'acide"}},
        {19920, 1992, "336", "3+6.1", "L-03",
         {"FLAMMABLE LIQUID, TOXIC, N.O.S.", "ENTZÜNDBARER FLÜSSIGER STOFF, GIFTIG, N.A.G.",
          "LIQUIDE INFLAMMABLE, TOXIQUE, N.S.A."}},
        {19930, 1993, "33", "3", "L-01",
         {"FLAMMABLE LIQUID, N.O.S.", "ENTZÜNDBARER FLÜSSIGER STOFF, N.A.G.", "LIQUIDE INFLAMMABLE, N.S.A."}},
        {13810, 1381, "46", "4.2+6.1", "S-01",
         {"PHOSPHORUS, WHITE or YELLOW, DRY or UNDER WATER or IN SOLUTION",
          "PHOSPHOR, WEISS oder GELB, TROCKEN oder UNTER WASSER oder IN LÖSUNG",
          "PHOSPHORE BLANC ou JAUNE, SEC ou RECOUVERT D'EAU ou EN SOLUTION"}},
        {10170, 1017, "265", "2.3+5.1+8", "G-04", {"CHLORINE", "CHLOR", "CHLORE"}},
        {10060, 1006, "20", "2.2", "G-01", {"ARGON, COMPRESSED", "ARGON, VERDICHTET", "ARGON COMPRIMÉ"}},
        {10050, 1005, "268", "2.3+8", "G-04", {"AMMONIA, ANHYDROUS", "AMMONIAK, WASSERFREI", "AMMONIAC ANHYDRE"}},
        {12240, 1224, "33", "3", "L-01",
         {"KETONES, LIQUID, N.O.S.", "KETONE, FLÜSSIG, N.A.G.", "CÉTONES LIQUIDES, N.S.A."}},
        {17480, 1748, "50", "5.1", "O-01",
         {"CALCIUM HYPOCHLORITE MIXTURE, DRY", "CALCIUMHYPOCHLORIT, MISCHUNG, TROCKEN",
          "HYPOCHLORITE DE CALCIUM EN MÉLANGE SEC"}},
        {20670, 2067, "50", "5.1", "O-01",
         {"AMMONIUM NITRATE BASED FERTILIZER", "AMMONIUMNITRATHALTIGES DÜNGEMITTEL", "ENGRAIS AU NITRATE D'AMMONIUM"}},
    };
    return list;
}

// Writes the database of `list` at `path`; each substance's title reference is its ID times 10.
inline bool createDatabase(const QString& path, const QList<Entry>& list = entries())
{
    // Comes first because the inserts below need the tables to exist.
    if (!testsupport::createEmptyDatabase(path))
        return false;
    // Declared before the statements, so that they are destroyed first, while the connection they
    // were prepared on still exists.
    db::Connection c;
    if (!c.open(path))
        return false;
    // The numbers 1 to 3 have to agree with the order of Entry::names, since the loop below takes
    // name number language - 1.
    bool ok = c.exec(QStringLiteral("insert into Languages values (1, 'English', -1), (2, 'Deutsch', -1), "
                                    "(3, 'Français', -1)"));
    // Both statements are prepared once and run again with new values for each row. Binding the
    // values keeps an apostrophe, as in CYANHYDRINE D'ACÉTONE STABILISÉE, from ending the SQL
    // text.
    db::Statement t = c.prepare(QStringLiteral("insert into Titles values (?, ?, ?, ?)"));
    db::Statement s = c.prepare(
        QStringLiteral("insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, "
                       "DefaultValue, CC, PG, ADRClass) values (?, ?, ?, ?, ?, '', ?, 0, '', '', '')"));
    for (const Entry& e : list) {
        for (int language = 1; language <= 3; ++language) {
            const QString name = e.names.at(language - 1);
            // A language without a name gets no row, not a row with an empty name: entry 13 has
            // one title instead of three, yet it still gets its substance row below.
            if (name.isEmpty())
                continue;
            t.reset();
            // The fourth value is the name in upper case, which may differ in length: "PHOSPHOR,
            // WEIß" is stored beside "PHOSPHOR, WEISS".
            t.bind(1, e.id * 10).bind(2, language).bind(3, name).bind(4, name.toUpper());
            // exec() stands first so that it runs even after an earlier failure; with ok in front,
            // && would skip it. One failure keeps ok false to the end.
            ok = t.exec() && ok;
        }
        s.reset();
        // The second value must be the same product as in the titles, 20 for entry 2. The HIN is
        // bound as text because it can hold a letter, as in X423.
        s.bind(1, e.id).bind(2, e.id * 10).bind(3, e.un).bind(4, e.hin).bind(5, e.label).bind(6, e.card);
        ok = s.exec() && ok;
    }
    // True means that the languages and each title and substance went in. After false the file can
    // be partly filled.
    return ok;
}

} // namespace quickfixture
