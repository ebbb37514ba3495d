/*
 * Builds a card database in a temporary directory, with rows chosen for the edge cases of
 * composing. One SQL script fills the languages, UI texts, titles and substances; two prepared
 * statements then add the tables of sentence codes and sentence texts. A substance leads to its
 * codes through the card code, and a code to its text through the sentence reference. The first
 * failure stores an error and ends the constructor, leaving the fixture invalid.
 */
#include "CardFixture.h"

#include "support/TestSupport.h"

namespace {

struct SentenceRow {
    const char* card;
    const char* ref; // nullptr: no reference
    int order;
};

struct TextRow {
    const char* ref;
    int language;
    const char* text; // nullptr: no text
};

// C01 mixes upper and lower case: the composer tests expect t05 as a bullet, T100 as a title line
// and t006 as a heading. C09 has no rows here, which gives substances 5 and 8 a card without
// sentences.
const SentenceRow codes[] = {
    {"C01", "H001", 1}, {"C01", "B11", 2}, {"C01", "T01", 3},  {"C01", "B12", 4},
    {"C01", "t05", 5}, {"C01", "T100", 6}, {"C01", "t006", 7},
    {"C02", "B13", 1}, {"C02", "H002", 2}, {"C02", "B14", 3},
    {"C03", "H001", 1}, {"C03", "B19", 2},
    {"C04", "B101", 1}, {"C04", "B102", 2}, {"C04", "H1003", 3},
    {"C05", nullptr, 1},
};

// German covers only the sentences of C01. The last literal is in two pieces because "b" and "e"
// are hex digits and would otherwise extend the escape \x9c.
const TextRow texts[] = {
    {"H001", 1, "1  FIRE"},
    {"B11", 1, "Use water spray"},
    {"T01", 1, "Keep upwind"},
    {"B12", 1, "Cool containers"},
    {"t05", 1, "Lower-case t makes no title"},
    {"T100", 1, "Title with 00"},
    {"t006", 1, "7  t with 00 is a heading"},
    {"B13", 1, "Bullet before any heading"},
    {"H002", 1, "2  SPILL"},
    {"B14", 1, "Dam the spill"},
    {"B19", 1, nullptr},
    {"B101", 1, "{\\rtf1 \\par} <b>bold?</b> & \"quotes\""},
    {"B102", 1, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x94\xa5 \\u123?"},
    {"H1003", 1, "X  {Braces} \\tab"},
    {"H001", 2, "1  FEUER"},
    {"B11", 2, "Wasser spr\xc3\xbchen"},
    {"T01", 2, "Windw\xc3\xa4rts bleiben"},
    {"B12", 2, "Beh\xc3\xa4lter k\xc3\xbchlen"},
    {"t05", 2, "Kleines t ist kein Titel"},
    {"T100", 2, "Titel mit 00"},
    {"t006", 2, "7  t mit 00 ist eine \xc3\x9c" "berschrift"},
};

} // namespace

CardFixture::CardFixture()
{
    // The connection is declared after the directory in the class, so it is destroyed before the
    // directory is removed.
    m_path = m_dir.filePath(QStringLiteral("cards.db"));
    if (!testsupport::createEmptyDatabase(m_path) || !m_connection.open(m_path)) {
        m_error = QStringLiteral("cannot create the database");
        return;
    }
    // Titles 11 to 16 exist only in English, and TitleRef 99 has no title at all, so substance 4
    // has no name. DefaultValue takes -1, 0 and NULL; the tests expect "Yes" for the first and
    // "No" for the other two.
    bool ok = m_connection.exec(QStringLiteral(
        "insert into Languages values (1, 'English', -1), (2, 'Deutsch', -1), (3, 'Partial', -1), (4, 'Bare', -1);"
        "insert into UITextStrings (LanguageCode, Substance, Title, UNNumber, HIN, ADRLabel, ADRClass, TAVC, TAV,"
        " \"Default\", Default1, Default2, CC, PG) values"
        " (1, 'Substance_Name of the substance', 'Title', 'UN Number', ' HIN ', 'ADR Label', 'ADR Class',"
        "  'TAVC_Card code', 'Intervention card', 'Default', 'Yes', 'No', 'CC', 'PG'),"
        " (2, 'Stoff', 'Titel', 'UN-Nummer', 'Kemler', 'Gefahrzettel', 'Klasse', 'TAVC', 'Einsatzkarte',"
        "  'Standard', 'Ja', 'Nein', 'KC', 'VG'),"
        " (3, 'Substance', 'Title', 'UN Number', 'HIN', 'ADR Label', 'ADR Class', 'TAVC', NULL,"
        "  'Default', 'Yes', 'No', 'CC', 'PG');"
        "insert into Titles (TitleRef, LanguageCode, TitleName) values"
        " (10, 1, 'ACETONE'), (10, 2, 'ACETON'), (10, 3, 'ACETONE'), (10, 4, 'ACETONE'),"
        " (11, 1, '  PETROL  '), (12, 1, 'NO HIN'), (13, 1, 'EMPTY CARD'), (14, 1, 'BROKEN CARD'),"
        " (15, 1, 'NO REFERENCE'), (16, 1, 'UNKNOWN DEFAULT');"
        "insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, DefaultValue, CC, PG) values"
        " (1, 10, 1090, '33', '3', '3', 'C01', -1, 'F1', 'II'),"
        " (2, 11, 12, ' 30 ', '3', '3', ' C02 ', 0, NULL, NULL),"
        " (3, 12, 1234, NULL, '3', '3', 'C01', 0, 'F1', 'II'),"
        " (4, 99, 1111, '33', '3', '3', 'C01', 0, 'F1', 'II'),"
        " (5, 13, 2222, '33', '3', '3', 'C09', 0, '', ''),"
        " (6, 14, 3333, '33', '3', '3', 'C03', 0, 'F1', 'II'),"
        " (7, 15, 4444, '33', '3', '3', 'C05', 0, 'F1', 'II'),"
        " (8, 16, 5555, '33', '3', '3', 'C09', NULL, 'F1', 'II');"));
    if (!ok) {
        m_error = m_connection.lastError();
        return;
    }
    db::Statement code = m_connection.prepare(
        QStringLiteral("insert into SentenceCodes (Reference, SentenceRef, DisplayOrder) values (?, ?, ?)"));
    for (const SentenceRow& row : codes) {
        // SQLite accepts new values only on a statement that has been reset since it last ran.
        code.reset();
        code.bind(1, QString::fromUtf8(row.card));
        // The null reference of C05 must be stored as SQL NULL, so that its row joins no sentence.
        if (row.ref)
            code.bind(2, QString::fromUtf8(row.ref));
        else
            code.bindNull(2);
        code.bind(3, row.order);
        if (!code.exec()) {
            m_error = code.lastError();
            return;
        }
    }
    db::Statement text = m_connection.prepare(
        QStringLiteral("insert into Sentences (SentenceRef, LanguageCode, SentenceName) values (?, ?, ?)"));
    for (const TextRow& row : texts) {
        text.reset();
        text.bind(1, QString::fromUtf8(row.ref));
        text.bind(2, row.language);
        // B19 gets a row whose text is NULL, not a missing row; the failure test expects an error
        // that names it.
        if (row.text)
            text.bind(3, QString::fromUtf8(row.text));
        else
            text.bindNull(3);
        if (!text.exec()) {
            m_error = text.lastError();
            return;
        }
    }
    // Reached only when every row is in; callers check isValid() before they use the connection.
    m_valid = true;
}
