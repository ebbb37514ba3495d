/*
 * Loads a data file into an in-memory database through the ordinary importer and reports what is
 * wrong with it. Log entries raised during the import are passed on at once, while a second
 * callback notes the lines on which languages, cards and substances stand. Once the import has
 * reached the end, SQL queries look for gaps between the tables: missing titles, sentence texts,
 * cards and names, and substances listed twice. Those queries know only IDs and codes, so the
 * noted lines turn their results into warnings that point into the file, sorted before they are
 * reported.
 */
#include "update/DataFileCheck.h"

#include "common/ProgressReporter.h"
#include "common/Prompter.h"
#include "db/Connection.h"
#include "db/UnNumber.h"
#include "update/Importer.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace update
{

namespace
{

// The import's messages become findings; its questions never stop a check (the date of a data file
// is compared with no database here).
class CheckPrompter : public common::Prompter
{
public:
    // Kept because they explain a failed import when the import report gives no stop reason.
    void showMessage(const QString& text, common::MessageIcon) override { messages << text; }
    bool askYesNo(const QString&) override { return true; }
    QStringList messages;
};

// Where each record stood in the file, for the warnings found afterwards in the database.
struct RecordLines {
    QHash<qint64, qint64> language; // language ID -> line
    QHash<QString, qint64> card; // card code -> line of its first record
    QHash<qint64, qint64> substance; // Substances.ID -> line
};

class Warnings
{
public:
    void add(qint64 line, const QString& message)
    {
        m_found.append(DataFileFinding { line, false, message });
    }

    // By line; several at one line in the order found.
    QList<DataFileFinding> sorted()
    {
        std::stable_sort(m_found.begin(), m_found.end(),
            [](const DataFileFinding& a, const DataFileFinding& b) { return a.line < b.line; });
        return m_found;
    }

private:
    QList<DataFileFinding> m_found;
};

QString unText(qint64 un)
{
    return QStringLiteral("UN ") + db::formatUnNumber(un);
}

struct Language {
    qint64 id;
    QString name;
    QString shown() const { return QStringLiteral("%1 (%2)").arg(name).arg(id); }
};

// The lowest ID comes first, and checkSubstances relies on that: the first entry supplies the
// names by which it recognises duplicates.
QList<Language> displayableLanguages(db::Connection& c)
{
    QList<Language> list;
    db::Statement s
        = c.prepare(QStringLiteral("select ID, LanguageName from Languages where Display <> 0 order by ID"));
    while (s.next())
        list.append(Language { s.integer(0), s.text(1) });
    return list;
}

void checkLanguages(db::Connection& c, const QList<Language>& shown, const RecordLines& lines, Warnings& w)
{
    db::Statement s = c.prepare(QStringLiteral("select * from UITextStrings where LanguageCode = ?"));
    for (const Language& l : shown) {
        // One prepared statement serves all languages. SQLite refuses a new binding on a statement
        // that has been stepped but not reset, so the reset must come before the bind.
        s.reset();
        s.bind(1, l.id);
        if (!s.next()) {
            w.add(lines.language.value(l.id),
                QStringLiteral("language %1 is shown but has no UI texts (#SUBSTANCECARDTITLE)")
                    .arg(l.shown()));
            continue;
        }
        QStringList missing;
        // Column 0 is skipped, and a column's position is the number shown: NULL in columns 2 and
        // 4 gives "card titles 2, 4". The message therefore depends on the column order of the
        // table.
        for (int column = 1; column < s.columnCount(); ++column) {
            if (s.isNull(column))
                missing << QString::number(column);
        }
        if (!missing.isEmpty())
            w.add(lines.language.value(l.id),
                QStringLiteral("language %1 has no card title%2 %3 (#SUBSTANCECARDTITLE)")
                    .arg(l.shown(), missing.size() == 1 ? QString() : QStringLiteral("s"),
                        missing.join(QStringLiteral(", "))));
    }
}

void checkCards(db::Connection& c, const QList<Language>& shown, const RecordLines& lines, Warnings& w)
{
    QHash<qint64, QString> names;
    for (const Language& l : shown)
        names.insert(l.id, l.shown());
    // "LanguageCode <> 0" lets the sentences' own index (which leaves out the date rows) serve.
    db::Statement s = c.prepare(QStringLiteral(
        "select c.Reference, c.SentenceRef, l.ID from SentenceCodes c, Languages l "
        "where l.Display <> 0 and not exists (select 1 from Sentences t where t.SentenceRef = c.SentenceRef "
        "and t.LanguageCode = l.ID and t.LanguageCode <> 0) order by c.Reference, c.DisplayOrder, c.rowid, "
        "l.ID"));
    QString card;
    QString ref;
    QStringList missing;
    // The query gives one row per missing language, ordered so that the rows of one sentence on a
    // card are adjacent. They are gathered into one warning: two rows for languages 1 and 3 become
    // a single message naming both.
    const auto flush = [&] {
        if (!missing.isEmpty())
            w.add(lines.card.value(card),
                QStringLiteral("card %1: sentence '%2' has no text in %3")
                    .arg(card, ref, missing.join(QStringLiteral(", "))));
        missing.clear();
    };
    while (s.next()) {
        if (s.text(0) != card || s.text(1) != ref) {
            // The warning is built from the old card and ref, so this must run before they are
            // overwritten. At the first row nothing is gathered yet and it adds nothing.
            flush();
            card = s.text(0);
            ref = s.text(1);
        }
        missing << names.value(s.integer(2));
    }
    // The last group has no following row to close it.
    flush();
}

void checkSubstances(db::Connection& c, const QList<Language>& shown, const RecordLines& lines,
    const HazardRules& rules, Warnings& w)
{
    {
        // A NULL Reference equals nothing in SQL, so substances without a code are selected here
        // along with those whose code matches no card.
        db::Statement s = c.prepare(
            QStringLiteral("select ID, NumberValue, Reference from Substances s where not exists "
                           "(select 1 from SentenceCodes c where c.Reference = s.Reference) order by ID"));
        while (s.next()) {
            const qint64 line = lines.substance.value(s.integer(0));
            if (s.text(2).isEmpty())
                w.add(line, QStringLiteral("%1 has no card code").arg(unText(s.integer(1))));
            else
                w.add(line,
                    QStringLiteral("%1: card code '%2' has no card (#CARDS)")
                        .arg(unText(s.integer(1)), s.text(2)));
        }
    }
    {
        QHash<qint64, QString> names;
        for (const Language& l : shown)
            names.insert(l.id, l.shown());
        db::Statement s = c.prepare(QStringLiteral("select s.ID, s.NumberValue, l.ID from Substances s, "
                                                   "Languages l where l.Display <> 0 and not exists "
                                                   "(select 1 from Titles t where t.TitleRef = s.TitleRef "
                                                   "and t.LanguageCode = l.ID) order by s.ID, l.ID"));
        qint64 id = -1;
        qint64 un = 0;
        QStringList missing;
        const auto flush = [&] {
            if (!missing.isEmpty())
                w.add(lines.substance.value(id),
                    QStringLiteral("%1 has no name in %2")
                        .arg(unText(un), missing.join(QStringLiteral(", "))));
            missing.clear();
        };
        while (s.next()) {
            // Grouped by ID rather than UN number: two substances can share a number, and each
            // gets its own warning at its own line.
            if (s.integer(0) != id) {
                flush();
                id = s.integer(0);
                un = s.integer(1);
            }
            missing << names.value(s.integer(2));
        }
        flush();
    }
    // The same substance twice: the same UN number, name in the first language shown and packing
    // group, which is how the update's summary tells substances apart.
    const qint64 keyLanguage = shown.isEmpty() ? 0 : shown.first().id;
    // The inner select yields NULL when the substance has no title in the key language. The row
    // still comes back, so its hazard number and labels are checked all the same.
    db::Statement s = c.prepare(QStringLiteral(
        "select s.ID, s.NumberValue, s.HIN, s.Label, "
        "(select TitleName from Titles t where t.TitleRef = s.TitleRef and t.LanguageCode = ?), s.PG "
        "from Substances s order by s.ID"));
    s.bind(1, keyLanguage);
    QHash<QString, qint64> seen;
    while (s.next()) {
        const qint64 line = lines.substance.value(s.integer(0));
        const QString un = unText(s.integer(1));
        const QString hin = s.text(2);
        // A blank number is accepted as "none given". Any other text goes to the rule untrimmed,
        // so surrounding spaces are judged too.
        if (rules.isValidHin && !hin.trimmed().isEmpty() && !rules.isValidHin(hin))
            w.add(line, QStringLiteral("%1: '%2' is not a valid hazard identification number").arg(un, hin));
        if (rules.undrawnLabelCodes) {
            for (const QString& code : rules.undrawnLabelCodes(s.text(3)))
                w.add(line,
                    QStringLiteral("%1: no placard is drawn for the ADR label code '%2'").arg(un, code));
        }
        // The separators keep the parts apart: without them number 12 with name "34" and number
        // 123 with name "4" would both begin "1234".
        const QString key = QString::number(s.integer(1)) + QChar(0x1F) + s.text(4) + QChar(0x1F) + s.text(5);
        const auto first = seen.constFind(key);
        if (first != seen.cend())
            w.add(line,
                QStringLiteral("%1 %2 is there twice (first on line %3)").arg(un, s.text(4)).arg(*first));
        else
            seen.insert(key, line);
    }
}

} // namespace

DataFileCheckResult checkDataFile(const QString& fileName, const HazardRules& rules,
    const std::function<void(const DataFileFinding&)>& report)
{
    DataFileCheckResult result;
    // Findings are counted and reported in this one place, which keeps the totals equal to what
    // the caller receives. The report function must not be empty, since calling an empty
    // std::function throws.
    const auto found = [&](const DataFileFinding& f) {
        ++(f.error ? result.errors : result.warnings);
        report(f);
    };

    db::Connection memory;
    if (!memory.openInMemory() || !memory.createSchema()) {
        found(DataFileFinding { 0, true, memory.lastError() });
        return result;
    }
    // The indexes that only speed up searches are left out while the rows go in and the one the
    // checks need is built once afterwards: the same rows succeed or fail either way (a unique
    // index decides what is refused, and those stay), in half the time.
    QStringList searchIndexes;
    {
        // Indexes that SQLite makes itself for a key or UNIQUE constraint have no SQL text and
        // cannot be dropped, hence the NULL test. The names are collected first and the
        // statement's scope closed, because SQLite does not drop an index while a query is still
        // being read.
        db::Statement s = memory.prepare(
            QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null "
                           "and sql not like 'CREATE UNIQUE%'"));
        while (s.next())
            searchIndexes << s.text(0) + QChar(0x1F) + s.text(1);
    }
    for (const QString& index : std::as_const(searchIndexes)) {
        if (!memory.exec(QStringLiteral("drop index \"%1\"").arg(index.section(QChar(0x1F), 0, 0)))) {
            found(DataFileFinding { 0, true, memory.lastError() });
            return result;
        }
    }

    RecordLines lines;
    ImportOptions options;
    options.writeLog = false;
    options.onLogEntry = [&](const ImportLogEntry& e) {
        found(DataFileFinding { e.lineNumber, !e.warning, e.description });
    };
    // The lambda fills the maps while the import runs; the checks read them only after it has
    // ended.
    options.onRecord = [&lines](const ImportedRecord& r) {
        switch (r.section) {
        case DataSection::Languages:
            // Converted to a number so that the key matches the integer ID the queries return.
            lines.language.insert(r.fields->at(0).trimmed().toLongLong(), r.lineNumber);
            break;
        case DataSection::Cards:
            // A card spans several records, and a warning should point to where it begins, so
            // later records leave the entry alone.
            if (!lines.card.contains(r.fields->at(0)))
                lines.card.insert(r.fields->at(0), r.lineNumber);
            break;
        case DataSection::Substances:
            lines.substance.insert(r.substanceId, r.lineNumber);
            break;
        default:
            break;
        }
    };
    CheckPrompter prompter;
    common::SilentProgress progress;
    ImportReport import;
    result.readToEnd = importDataFile(memory, fileName, progress, prompter, QDate(), options, &import);
    // Warnings are not looked for in a partly read file, where a card or name may seem missing
    // only because its line was never reached. Errors already reported stay counted, and the
    // reason for stopping adds one more.
    if (!result.readToEnd) {
        const QString why
            = import.stopReason.isEmpty() ? prompter.messages.join(QStringLiteral("; ")) : import.stopReason;
        found(DataFileFinding {
            import.stopLineNumber, true, why.isEmpty() ? QStringLiteral("Error reading data file") : why });
        return result;
    }

    for (const QString& index : std::as_const(searchIndexes)) {
        // The entry holds name and SQL, and either may contain the table name. The result is
        // ignored because without the index the queries give the same rows, only more slowly.
        if (index.contains(QLatin1String("SentenceCodes")))
            (void)memory.exec(index.section(QChar(0x1F), 1));
    }
    Warnings warnings;
    const QList<Language> shown = displayableLanguages(memory);
    checkLanguages(memory, shown, lines, warnings);
    checkCards(memory, shown, lines, warnings);
    checkSubstances(memory, shown, lines, rules, warnings);
    for (const DataFileFinding& f : warnings.sorted())
        found(f);
    return result;
}

} // namespace update
