// bench_import_floor DATAFILE DATABASE
//
// The floor of the import benchmark: the rows of a data file written by a bare sqlite3 program,
// with prepared statements and one transaction for the whole file, into a new database with the
// program's schema. It checks nothing and logs nothing; it only shows what the storage costs, so
// that the import's own overhead can be judged against it.

#include "db/Schema.h"

#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns at least one field, so callers may read f[0] unchecked. Empty fields are kept: "a||b"
// gives "a", "" and "b", and a trailing separator adds a last empty field.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find(separator, start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// Strips spaces only; tabs stay. A string of nothing but spaces gives an empty one and returns
// early, because the npos found there is no valid start for substr.
std::string trimmed(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    // For "  ab " the first non-space is at 2 and the last at 3, so the length is 3 - 2 + 1 = 2.
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// ASCII lower-case letters only: close enough to the real search form for a cost floor.
std::string searchForm(std::string name)
{
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = '~';
    }
    return name;
}

// The caller owns the statement and must finalize it. The -1 lets SQLite read the SQL up to its
// terminating zero. After an error the message goes to stderr and the result is null.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
    return s;
}

void text(sqlite3_stmt* s, int i, const std::string& v)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries, such as the
    // result of searchForm, that are gone before run steps the statement.
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}

// The reset readies the statement for the next row but keeps its bound values, so a caller has to
// bind every parameter again or the previous row's value is written.
void run(sqlite3_stmt* s)
{
    sqlite3_step(s);
    sqlite3_reset(s);
}

// The order is part of the data format: a row numbered n fills entry n - 1. Default is an SQL
// keyword and therefore carries its own quotes, since these names are pasted straight into the
// SQL.
const char* const uiColumns[13] = {"Substance", "Title",   "UNNumber",  "HIN",       "ADRLabel", "ADRClass", "TAVC",
                                   "TAV",       "\"Default\"", "Default1", "Default2", "CC",       "PG"};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_import_floor DATAFILE DATABASE\n");
        return 2;
    }
    // gzopen also reads files that are not compressed, so either form of data file works.
    gzFile in = gzopen(argv[1], "rb");
    sqlite3* db = nullptr;
    if (!in || sqlite3_open(argv[2], &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the files\n");
        return 2;
    }
    // The tables must exist before the inserts below are prepared, because SQLite resolves table
    // and column names while preparing.
    sqlite3_exec(db, db::schemaScript(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);

    sqlite3_stmt* language = prepare(db, "insert into Languages (ID, LanguageName, Display) values (?, ?, ?)");
    sqlite3_stmt* title =
        prepare(db, "insert into Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch) values (?, ?, ?, ?)");
    sqlite3_stmt* sentence = prepare(db, "insert into Sentences values (?, ?, ?)");
    sqlite3_stmt* cardRow = prepare(db, "insert into SentenceCodes values (?, ?, ?)");
    sqlite3_stmt* substance = prepare(db,
                                      "insert into Substances (ID, TitleRef, NumberValue, Reference, DefaultValue, "
                                      "HIN, Class, PG, CC, Label, ADRClass) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A column name cannot be a bound parameter, so each column has its own statement. The first
    // text for a language inserts its row; later ones hit the conflict and update just their own
    // column, leaving the others alone.
    sqlite3_stmt* uiText[13];
    for (int i = 0; i < 13; ++i) {
        const std::string sql = std::string("insert into UITextStrings (LanguageCode, ") + uiColumns[i]
            + ") values (?, ?) on conflict (LanguageCode) do update set " + uiColumns[i] + " = excluded."
            + uiColumns[i];
        uiText[i] = prepare(db, sql.c_str());
    }

    std::string section;
    // Substances are numbered in file order, the first getting 1.
    long substanceId = 0;
    char buffer[4096];
    while (gzgets(in, buffer, sizeof buffer)) {
        // strcspn stops at the first CR or LF, or at the end of the string, so both line endings
        // and an unterminated last line are handled.
        const std::string line = trimmed(std::string(buffer, std::strcspn(buffer, "\r\n")));
        if (line.empty())
            continue;
        const std::vector<std::string> f = split(line, '|');
        // A '#' line either carries the date or opens a section that holds until the next such
        // line. The #VANTORIS line leaves the current section unchanged.
        if (line[0] == '#') {
            if (f[0] == "#DATE" && f.size() > 1) {
                // The date shares the Sentences table, stored under the key "ddd" with 0 as its
                // second value. The literal outlives the statement, so SQLITE_STATIC can skip the
                // copy.
                sqlite3_bind_text(sentence, 1, "ddd", 3, SQLITE_STATIC);
                sqlite3_bind_int(sentence, 2, 0);
                text(sentence, 3, f[1]);
                run(sentence);
            } else if (f[0] != "#VANTORIS") {
                section = f[0];
            }
            continue;
        }
        // The size test in each branch guards the highest index it reads; a row with too few
        // fields is skipped silently.
        if (section == "#LANGUAGES" && f.size() >= 3) {
            sqlite3_bind_int(language, 1, std::atoi(f[0].c_str()));
            text(language, 2, f[1]);
            // True is stored as -1, not 1, here and for the default flag of a substance.
            sqlite3_bind_int(language, 3, f[2] == "1" ? -1 : 0);
            run(language);
        } else if (section == "#SUBSTANCETITLES" && f.size() >= 3) {
            sqlite3_bind_int(title, 1, std::atoi(f[0].c_str()));
            sqlite3_bind_int(title, 2, std::atoi(f[1].c_str()));
            text(title, 3, f[2]);
            text(title, 4, searchForm(f[2]));
            run(title);
        } else if (section == "#SUBSTANCECARDTITLE" && f.size() >= 3) {
            const int n = std::atoi(f[0].c_str());
            // atoi gives 0 for text that is not a number, so such a row is dropped here too
            // instead of indexing before the array.
            if (n >= 1 && n <= 13) {
                sqlite3_bind_int(uiText[n - 1], 1, std::atoi(f[1].c_str()));
                text(uiText[n - 1], 2, f[2]);
                run(uiText[n - 1]);
            }
        } else if (section == "#SENTENCES" && f.size() >= 4) {
            text(sentence, 1, f[0]);
            sqlite3_bind_int(sentence, 2, std::atoi(f[2].c_str()));
            text(sentence, 3, f[3]);
            run(sentence);
        } else if (section == "#CARDS" && f.size() >= 2 && !f[1].empty()) {
            const std::vector<std::string> refs = split(f[1], ',');
            // The position in the comma-separated list is stored with each code, counting from 0,
            // so the order of a card can be restored. Codes are trimmed, then cut to four
            // characters.
            for (std::size_t p = 0; p < refs.size(); ++p) {
                text(cardRow, 1, f[0]);
                text(cardRow, 2, trimmed(refs[p]).substr(0, 4));
                sqlite3_bind_int(cardRow, 3, int(p));
                run(cardRow);
            }
        } else if (section == "#SUBSTANCES" && f.size() >= 10) {
            // Joins the non-empty parts in the order 5, 7, 6: "3", "F1" and "II" in those fields
            // give "3, F1, II". The parts are also stored separately below.
            std::string adrClass = f[5];
            if (!f[7].empty())
                adrClass += ", " + f[7];
            if (!f[6].empty())
                adrClass += ", " + f[6];
            sqlite3_bind_int64(substance, 1, ++substanceId);
            sqlite3_bind_int(substance, 2, std::atoi(f[9].c_str()));
            sqlite3_bind_int(substance, 3, std::atoi(f[0].c_str()));
            text(substance, 4, f[1]);
            sqlite3_bind_int(substance, 5, f[2] == "Yes" ? -1 : 0);
            text(substance, 6, f[3]);
            text(substance, 7, f[5]);
            text(substance, 8, f[6]);
            text(substance, 9, f[7]);
            text(substance, 10, f[8]);
            text(substance, 11, adrClass);
            run(substance);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Every statement has to be finalized before sqlite3_close, which otherwise returns
    // SQLITE_BUSY and turns the exit code into 1. Finalizing a null statement does nothing.
    for (sqlite3_stmt* s : {language, title, sentence, cardRow, substance})
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : uiText)
        sqlite3_finalize(s);
    gzclose(in);
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
