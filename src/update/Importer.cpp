#include "update/Importer.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "common/ProgressReporter.h"
#include "common/Prompter.h"
#include "db/Connection.h"
#include "update/DataFileReader.h"
#include "update/DurableFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <QVector>

#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace update {

namespace {

const QString logFileName = QStringLiteral("import.log");

// The UITextStrings columns by UI text number 1 ... 13: the only column names the import ever
// puts into a statement.
const std::array<const char*, 13> uiTextColumns = {
    "Substance", "Title", "UNNumber", "HIN", "ADRLabel", "ADRClass", "TAVC",
    "TAV", "\"Default\"", "Default1", "Default2", "CC", "PG",
};

using Section = DataSection;

std::optional<Section> sectionOf(const QString& keyword)
{
    static const struct {
        const char* keyword;
        Section section;
    } sections[] = {
        {"#LANGUAGES", Section::Languages},
        {"#SUBSTANCETITLES", Section::SubstanceTitles},
        {"#SUBSTANCECARDTITLE", Section::SubstanceCardTitle},
        {"#SENTENCES", Section::Sentences},
        {"#CARDS", Section::Cards},
        {"#SUBSTANCES", Section::Substances},
    };
    for (const auto& s : sections) {
        if (keyword == QLatin1String(s.keyword))
            return s.section;
    }
    return std::nullopt;
}

// A text cut to at most `maxUnits` UTF-16 units, never between the halves of a surrogate pair.
QString cutText(const QString& text, int maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    int n = maxUnits;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The name with every character that upper-casing changes replaced by "~", one "~" per UTF-16
// unit so that the search form is exactly as long as the name.
QString searchForm(const QString& name)
{
    QString form = name;
    const int n = int(name.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        if (c.unicode() < 0x80) {
            if (c.unicode() >= 'a' && c.unicode() <= 'z')
                form[i] = QLatin1Char('~');
            continue;
        }
        const int width = (c.isHighSurrogate() && i + 1 < n && name.at(i + 1).isLowSurrogate()) ? 2 : 1;
        // Full case mapping on the single character: "ß" becomes "SS", so it changes.
        const QString one = name.mid(i, width);
        if (one.toUpper() != one) {
            for (int k = 0; k < width; ++k)
                form[i + k] = QLatin1Char('~');
        }
        i += width - 1;
    }
    return form;
}

// Why a line failed; empty while it has not.
struct Failure {
    QString description;
    bool failed() const { return !description.isNull(); }
};

// A whole number within [low, high]; surrounding spaces allowed, nothing else.
std::optional<qint64> integerField(const QString& field, qint64 low, qint64 high, QString* why)
{
    const QString t = field.trimmed();
    bool ok = false;
    const qint64 value = common::isWholeNumber(t) ? t.toLongLong(&ok) : 0;
    if (!ok) {
        *why = QStringLiteral("invalid integer value '%1'").arg(field);
        return std::nullopt;
    }
    if (value < low || value > high) {
        *why = QStringLiteral("integer value '%1' out of range (%2 to %3)").arg(field).arg(low).arg(high);
        return std::nullopt;
    }
    return value;
}

constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
constexpr qint64 int32Min = std::numeric_limits<qint32>::min();

// Language codes are 16-bit positive values; 0 belongs to the date row.
std::optional<qint64> languageCode(const QString& field, QString* why)
{
    return integerField(field, 1, 32767, why);
}

// The log grows in memory and spills to a temporary file when large, so a hostile data file
// whose every line fails cannot exhaust memory; it reaches "import.log" only at the end.
class LogText
{
public:
    void append(const QString& text)
    {
        m_buffer += text.toUtf8();
        if (m_buffer.size() >= spillSize)
            spill();
    }

    // Writes the whole log followed by `tail` to `fileName`; failures are ignored by the caller.
    // The log copies data-file lines as they are, and its folder may be shared: it is written as a
    // new file beside the name, which then takes the name, so a link planted as "import.log" is
    // replaced instead of having its target overwritten.
    bool writeTo(const QString& fileName, const QByteArray& tail)
    {
        return writeFileBeside(
            fileName,
            [this, &tail](QFile& out) {
                bool ok = true;
                if (m_spill) {
                    ok = m_spill->flush() && m_spill->seek(0);
                    QByteArray chunk;
                    while (ok && !(chunk = m_spill->read(1 << 20)).isEmpty())
                        ok = out.write(chunk) == chunk.size();
                }
                ok = ok && out.write(m_buffer) == m_buffer.size();
                return ok && out.write(tail) == tail.size();
            },
            nullptr);
    }

private:
    static constexpr qsizetype spillSize = 8 << 20;

    void spill()
    {
        if (!m_spill) {
            m_spill = std::make_unique<QTemporaryFile>();
            if (!m_spill->open()) {
                m_spill.reset();
                return; // keep it in memory then
            }
        }
        if (m_spill->write(m_buffer) == m_buffer.size())
            m_buffer.clear();
    }

    QByteArray m_buffer;
    std::unique_ptr<QTemporaryFile> m_spill;
};

// One import run: the statements are prepared once and reused for every row.
//
// The rows go first to a database in memory with the program's schema, and that database replaces
// the file's content in one copy when the run ends, however it ends. In memory the rows share one
// transaction: each statement still succeeds or fails on its own, as a row committed alone would,
// but no row pays for a commit that could only ever reach memory. The file's tables were emptied for the import, so nothing of it is needed: its old pages,
// free ones included, are never read into memory, whatever its size. The working copy is scratch
// until it is compacted, so nothing is lost by writing it once; this spares every row its writes
// to the file. Should the database in memory grow large, it is written to the file and the run
// goes on there directly.
class ImportRun
{
public:
    ImportRun(db::Connection& connection, common::ProgressReporter& progress, common::Prompter& prompter, const QDate& currentDate,
              const ImportOptions& options, ImportReport& report)
        : m_file(connection), m_db(&connection), m_progress(progress), m_prompter(prompter),
          m_currentDate(currentDate), m_options(options),
          m_logPath(options.logPath.isEmpty() ? logFileName : options.logPath), m_report(report)
    {
    }

    bool run(DataFileReader& reader);

private:
    enum class Outcome { Next, Stop };

    bool readLines(DataFileReader& reader);
    void beginStaging();
    bool stagingTooLarge();
    // Writes the copy in memory to the file and goes on with the file; false when it fails.
    bool endStaging(QString* error);
    void dropStatements();

    Outcome handleLine(const QString& text, Failure* failure);
    Outcome handleControl(const QStringList& fields, Failure* failure);
    void handleRecord(const QStringList& fields, Failure* failure);

    void writeLanguage(const QStringList& f, Failure* failure);
    void writeTitle(const QStringList& f, Failure* failure);
    void writeCardTitle(const QStringList& f, Failure* failure);
    void writeSentence(const QStringList& f, Failure* failure);
    void writeCard(const QStringList& f, Failure* failure);
    void writeSubstance(const QStringList& f, Failure* failure);

    // The statement for `sql`, prepared on first use.
    db::Statement& statement(db::Statement& slot, const char* sql);
    bool runStatement(db::Statement& s, Failure* failure);

    void addEntry(const QString& text, const QString& description, bool warning = false);
    void stopAt(const QString& reason);

    db::Connection& m_file;
    db::Connection m_stage;
    db::Connection* m_db; // where the rows go: the copy in memory or the file
    common::ProgressReporter& m_progress;
    common::Prompter& m_prompter;
    const QDate m_currentDate;
    const ImportOptions& m_options;
    const QString m_logPath;
    ImportReport& m_report;
    qint64 m_lineNumber = 0; // the file's line of the line being handled

    // Counters held wider than the values they number, so that no file can overflow them.
    qint64 m_linesRead = 0;
    qint64 m_linesSkipped = 0;
    qint64 m_substanceCounter = 0;
    Section m_section = Section::None;
    QString m_lineText; // the text of the line being handled
    LogText m_log;
    // Why the rows in memory were lost (SQLite rolled their transaction back); the run then stops.
    QString m_stagingLost;
    // A database in memory takes the rows directly, in one transaction of its own.
    bool m_memoryTransaction = false;

    db::Statement m_insertDateRow;
    db::Statement m_insertLanguage;
    db::Statement m_insertTitle;
    db::Statement m_findUiTextRow;
    std::array<db::Statement, 13> m_insertUiText;
    std::array<db::Statement, 13> m_updateUiText;
    db::Statement m_insertSentence;
    db::Statement m_insertCardRow;
    db::Statement m_insertSubstance;
};

db::Statement& ImportRun::statement(db::Statement& slot, const char* sql)
{
    if (!slot.isValid())
        slot = m_db->prepare(QString::fromLatin1(sql));
    else
        slot.reset();
    return slot;
}

bool ImportRun::runStatement(db::Statement& s, Failure* failure)
{
    if (s.exec())
        return true;
    failure->description = s.lastError().isEmpty() ? QStringLiteral("the database refused the record") : s.lastError();
    // A refused row undoes that row alone. Only a failure such as running out of memory takes the
    // whole transaction with it, and the rows before it must not vanish unnoticed.
    if ((m_db == &m_stage && !m_stage.inTransaction()) || (m_memoryTransaction && !m_file.inTransaction()))
        m_stagingLost = failure->description;
    return false;
}

void ImportRun::addEntry(const QString& text, const QString& description, bool warning)
{
    if (m_options.writeLog)
        m_log.append(QStringLiteral("Line ") + QString::number(m_linesRead) + QLatin1Char('\t') + text
                     + QStringLiteral("\r\n\t") + description + QStringLiteral("\r\n"));
    if (!warning && m_report.firstSkipped.size() < ImportReport::firstSkippedKept)
        m_report.firstSkipped.append(ImportLogEntry{m_lineNumber, m_linesRead, text, description, warning});
    if (m_options.onLogEntry)
        m_options.onLogEntry(ImportLogEntry{m_lineNumber, m_linesRead, text, description, warning});
}

void ImportRun::stopAt(const QString& reason)
{
    m_report.stopLineNumber = m_lineNumber;
    m_report.stopReason = reason;
}

void ImportRun::beginStaging()
{
    if (!m_file.isOpen())
        return;
    // A database in memory gains nothing from a second one.
    if (m_file.path() == QLatin1String(":memory:")) {
        m_memoryTransaction = m_file.exec(QStringLiteral("BEGIN"));
        return;
    }
    if (!m_stage.openInMemory())
        return;
    if (m_stage.createSchema() && m_stage.exec(QStringLiteral("BEGIN")))
        m_db = &m_stage;
    else
        m_stage.close(); // rows go to the file directly
}

bool ImportRun::stagingTooLarge()
{
    static constexpr qint64 limit = 64 << 20;
    if (m_db != &m_stage)
        return false;
    return m_stage.pageCount() * m_stage.pageSize() > limit;
}

void ImportRun::dropStatements()
{
    for (db::Statement* s : {&m_insertDateRow, &m_insertLanguage, &m_insertTitle, &m_findUiTextRow,
                             &m_insertSentence, &m_insertCardRow, &m_insertSubstance})
        *s = db::Statement();
    for (db::Statement& s : m_insertUiText)
        s = db::Statement();
    for (db::Statement& s : m_updateUiText)
        s = db::Statement();
}

bool ImportRun::endStaging(QString* error)
{
    if (m_memoryTransaction) {
        m_memoryTransaction = false;
        if (m_file.inTransaction() && !m_file.exec(QStringLiteral("COMMIT"))) {
            if (error)
                *error = m_file.lastError();
            return false;
        }
        return true;
    }
    if (m_db != &m_stage)
        return true;
    dropStatements();
    bool ok = true;
    if (m_stage.inTransaction() && !m_stage.exec(QStringLiteral("COMMIT"))) {
        ok = false;
        if (error)
            *error = m_stage.lastError();
    }
    ok = ok && m_stage.copyTo(m_file, error);
    m_db = &m_file;
    m_stage.close();
    return ok;
}

bool ImportRun::run(DataFileReader& reader)
{
    beginStaging();
    const bool completed = readLines(reader);
    QString error;
    const bool written = endStaging(&error);
    m_report.linesRead = m_linesRead;
    m_report.linesSkipped = m_linesSkipped;
    if (!completed)
        return false;
    if (reader.hasError()) {
        // A damaged or truncated file must not pass for a complete one: the database in use would
        // be replaced by part of the data.
        stopAt(QStringLiteral("Error reading data file: ") + reader.errorString());
        m_prompter.showMessage(QStringLiteral("Error reading data file"), common::MessageIcon::Exclamation);
        return false;
    }
    if (!written) {
        stopAt(QStringLiteral("Error importing data: ") + error);
        m_prompter.showMessage(QStringLiteral("Error importing data:\r\n") + error, common::MessageIcon::Exclamation);
        return false;
    }
    if (!m_options.writeLog)
        return true;
    const QByteArray tail = QByteArrayLiteral("\r\n\r\n") + QByteArray::number(m_linesRead)
        + QByteArrayLiteral(" lines read, ") + QByteArray::number(m_linesSkipped)
        + QByteArrayLiteral(" lines skipped.\r\n");
    m_log.writeTo(m_logPath, tail); // a log that cannot be written does not change the answer
    return true;
}

// True at the end of the file (or where it cannot be read further); false when the run stops.
bool ImportRun::readLines(DataFileReader& reader)
{
    QString text;
    while (reader.readLine(&text)) {
        m_lineNumber = reader.lineNumber();
        Failure failure;
        if (text.isEmpty()) {
            failure.description = QStringLiteral("Empty line");
        } else {
            ++m_linesRead;
            const int step = m_section == Section::Cards ? 1 : m_section == Section::Substances ? 5 : 10;
            if (m_linesRead % step == 0
                && m_progress.reportProgress(QStringLiteral("Importing data, line ") + QString::number(m_linesRead))) {
                stopAt(QStringLiteral("stopped by the user"));
                return false;
            }
            if (reader.lineHasInvalidCharacter())
                failure.description = QStringLiteral("invalid character in line");
            else if (handleLine(text, &failure) == Outcome::Stop)
                return false;
        }
        if (failure.failed()) {
            addEntry(text, failure.description);
            ++m_linesSkipped;
        }
        if (!m_stagingLost.isEmpty()) {
            stopAt(QStringLiteral("Error importing data: ") + m_stagingLost);
            m_prompter.showMessage(QStringLiteral("Error importing data:\r\n") + m_stagingLost, common::MessageIcon::Exclamation);
            return false;
        }
        if (!text.isEmpty() && m_linesRead % 1000 == 0 && stagingTooLarge()) {
            QString error;
            if (!endStaging(&error)) {
                stopAt(QStringLiteral("Error importing data: ") + error);
                m_prompter.showMessage(QStringLiteral("Error importing data:\r\n") + error, common::MessageIcon::Exclamation);
                return false;
            }
        }
    }
    return true;
}

ImportRun::Outcome ImportRun::handleLine(const QString& text, Failure* failure)
{
    m_lineText = text;
    const QStringList fields = text.split(QLatin1Char('|'));
    if (text.startsWith(QLatin1Char('#')))
        return handleControl(fields, failure);
    if (m_section != Section::None)
        handleRecord(fields, failure);
    return Outcome::Next;
}

ImportRun::Outcome ImportRun::handleControl(const QStringList& fields, Failure* failure)
{
    const QString& keyword = fields.at(0);
    if (keyword == QLatin1String("#VANTORIS")) {
        if (fields.size() < 2) {
            failure->description = QStringLiteral("not enough fields");
            return Outcome::Next;
        }
        if (fields.at(1) != QLatin1String("1.00")) {
            stopAt(QStringLiteral("Incompatible format of data file, import stopped"));
            m_prompter.showMessage(QStringLiteral("Incompatible format of data file, import stopped"),
                                   common::MessageIcon::Exclamation);
            return Outcome::Stop;
        }
        return Outcome::Next;
    }
    if (keyword == QLatin1String("#DATE")) {
        if (fields.size() < 2) {
            failure->description = QStringLiteral("not enough fields");
            return Outcome::Next;
        }
        const QString& dateText = fields.at(1);
        const std::optional<QDate> date = common::parseDateText(dateText);
        if (!date) {
            failure->description = QStringLiteral("invalid date value '%1'").arg(dateText);
            return Outcome::Next;
        }
        if (*date <= m_currentDate
            && !m_prompter.askYesNo(QStringLiteral("The data in selected file are older then you use now, ")
                                    + QStringLiteral("do you want to switch using it anyway?"))) {
            stopAt(QStringLiteral("older data declined"));
            return Outcome::Stop;
        }
        db::Statement& s = statement(m_insertDateRow, "insert into Sentences values (?, ?, ?)");
        s.bind(1, QStringLiteral("ddd")).bind(2, 0).bind(3, dateText);
        runStatement(s, failure);
        return Outcome::Next;
    }
    if (const auto section = sectionOf(keyword))
        m_section = *section;
    return Outcome::Next;
}

void ImportRun::handleRecord(const QStringList& f, Failure* failure)
{
    int needed = 0;
    switch (m_section) {
    case Section::None:
        return;
    case Section::Languages:
    case Section::SubstanceTitles:
    case Section::SubstanceCardTitle:
        needed = 3;
        break;
    case Section::Sentences:
        needed = 4;
        break;
    case Section::Cards:
        needed = 2;
        break;
    case Section::Substances:
        needed = 10;
        break;
    }
    if (f.size() < needed) {
        failure->description = QStringLiteral("not enough fields");
        return;
    }
    const qint64 substancesBefore = m_substanceCounter;
    switch (m_section) {
    case Section::None:
        break;
    case Section::Languages:
        writeLanguage(f, failure);
        break;
    case Section::SubstanceTitles:
        writeTitle(f, failure);
        break;
    case Section::SubstanceCardTitle:
        writeCardTitle(f, failure);
        break;
    case Section::Sentences:
        writeSentence(f, failure);
        break;
    case Section::Cards:
        writeCard(f, failure);
        break;
    case Section::Substances:
        writeSubstance(f, failure);
        break;
    }
    if (m_options.onRecord && !failure->failed())
        m_options.onRecord(ImportedRecord{m_section, &f, m_lineNumber,
                                          m_substanceCounter != substancesBefore ? m_substanceCounter : 0});
}

void ImportRun::writeLanguage(const QStringList& f, Failure* failure)
{
    const auto id = languageCode(f.at(0), &failure->description);
    if (!id)
        return;
    db::Statement& s =
        statement(m_insertLanguage, "insert into Languages (ID, LanguageName, Display) values (?, ?, ?)");
    s.bind(1, *id).bind(2, f.at(1)).bind(3, f.at(2) == QLatin1String("1") ? -1 : 0);
    runStatement(s, failure);
}

void ImportRun::writeTitle(const QStringList& f, Failure* failure)
{
    QString name = f.at(2);
    if (name.size() > 255) {
        name = cutText(name, 255);
        addEntry(m_lineText, QStringLiteral("Warning! - Line is too long. First 255 characters saved."), true);
    }
    const auto titleRef = integerField(f.at(0), 1, int32Max, &failure->description);
    if (!titleRef)
        return;
    const auto language = languageCode(f.at(1), &failure->description);
    if (!language)
        return;
    db::Statement& s = statement(
        m_insertTitle, "insert into Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch) values (?, ?, ?, ?)");
    s.bind(1, *titleRef).bind(2, *language).bind(3, name).bind(4, searchForm(name));
    runStatement(s, failure);
}

void ImportRun::writeCardTitle(const QStringList& f, Failure* failure)
{
    // Any number is taken, rounded to a whole one; it must then name one of the 13 texts.
    bool isNumber = false;
    const double number = f.at(0).trimmed().toDouble(&isNumber);
    const std::optional<qint32> textNumber = isNumber ? common::toInt32(number) : std::nullopt;
    if (!textNumber || *textNumber < 1 || *textNumber > 13) {
        failure->description = QStringLiteral("invalid id value");
        return;
    }
    const auto language = languageCode(f.at(1), &failure->description);
    if (!language)
        return;
    const int index = *textNumber - 1;
    const QString column = QString::fromLatin1(uiTextColumns[size_t(index)]);

    db::Statement& find = statement(m_findUiTextRow, "select 1 from UITextStrings where LanguageCode = ?");
    find.bind(1, *language);
    const bool exists = find.next();
    if (find.hasError()) {
        failure->description = find.lastError();
        return;
    }
    find.reset();

    db::Statement& slot = exists ? m_updateUiText[size_t(index)] : m_insertUiText[size_t(index)];
    if (!slot.isValid()) {
        const QString sql = exists
            ? QStringLiteral("update UITextStrings set %1 = ? where LanguageCode = ?").arg(column)
            : QStringLiteral("insert into UITextStrings (LanguageCode, %1) values (?, ?)").arg(column);
        slot = m_db->prepare(sql);
    } else {
        slot.reset();
    }
    if (exists)
        slot.bind(1, f.at(2)).bind(2, *language);
    else
        slot.bind(1, *language).bind(2, f.at(2));
    runStatement(slot, failure);
}

void ImportRun::writeSentence(const QStringList& f, Failure* failure)
{
    // The date row's reference: a sentence under it could be taken for the database date.
    if (f.at(0) == QLatin1String("ddd")) {
        failure->description = QStringLiteral("reserved sentence reference");
        return;
    }
    const auto language = languageCode(f.at(2), &failure->description);
    if (!language)
        return;
    db::Statement& s = statement(m_insertSentence,
                                 "insert into Sentences (SentenceRef, LanguageCode, SentenceName) values (?, ?, ?)");
    s.bind(1, f.at(0)).bind(2, *language).bind(3, f.at(3));
    runStatement(s, failure);
}

void ImportRun::writeCard(const QStringList& f, Failure* failure)
{
    const QString& list = f.at(1);
    if (list.isEmpty())
        return; // a card without sentences adds no rows
    const QStringList elements = list.split(QLatin1Char(','));
    for (int position = 0; position < elements.size(); ++position) {
        // Rows written before a failing element stay written.
        db::Statement& s = statement(m_insertCardRow, "insert into SentenceCodes values (?, ?, ?)");
        const QString ref = cutText(elements.at(position).trimmed(), 4);
        s.bind(1, f.at(0)).bind(2, ref).bind(3, position);
        if (!runStatement(s, failure))
            return;
    }
}

void ImportRun::writeSubstance(const QStringList& f, Failure* failure)
{
    // Numbered before anything can fail, so a failing record leaves a gap in the numbers.
    const qint64 id = ++m_substanceCounter;
    const auto unNumber = integerField(f.at(0), int32Min, int32Max, &failure->description);
    if (!unNumber)
        return;
    const auto titleRef = integerField(f.at(9), 1, int32Max, &failure->description);
    if (!titleRef)
        return;
    QString adrClass = f.at(5);
    if (!f.at(7).isEmpty())
        adrClass += QStringLiteral(", ") + f.at(7);
    if (!f.at(6).isEmpty())
        adrClass += QStringLiteral(", ") + f.at(6);
    db::Statement& s = statement(m_insertSubstance,
                                 "insert into Substances (ID, TitleRef, NumberValue, Reference, DefaultValue, HIN, "
                                 "Class, PG, CC, Label, ADRClass) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, id)
        .bind(2, *titleRef)
        .bind(3, *unNumber)
        .bind(4, f.at(1))
        .bind(5, f.at(2) == QLatin1String("Yes") ? -1 : 0)
        .bind(6, f.at(3))
        .bind(7, f.at(5))
        .bind(8, f.at(6))
        .bind(9, f.at(7))
        .bind(10, f.at(8))
        .bind(11, adrClass);
    runStatement(s, failure);
}

} // namespace

bool importDataFile(db::Connection& connection, const QString& fileName, common::ProgressReporter& progress,
                    common::Prompter& prompter, const QDate& currentDate, const ImportOptions& options,
                    ImportReport* report)
{
    ImportReport ownReport;
    ImportReport& into = report ? *report : ownReport;
    into = ImportReport();
    const bool inMemory = connection.path() == QLatin1String(":memory:");
    if (!connection.isOpen())
        (void)connection.open(connection.path()); // a failure shows as failing writes in the log
    if (connection.isOpen() && !inMemory) {
        connection.setScratchMode(); // no syncing, journal in memory, the file lock held throughout
        // A full-size database fits in this cache: the final copy, or a run that goes on in the file,
        // need not read pages back.
        (void)connection.setPragma(QStringLiteral("cache_size"), -32768);
    }

    bool result = false;
    {
        DataFileReader reader;
        if (!reader.open(fileName)) {
            into.stopReason = QStringLiteral("Error reading data file");
            prompter.showMessage(QStringLiteral("Error reading data file"), common::MessageIcon::Exclamation);
        } else {
            ImportRun run(connection, progress, prompter, currentDate, options, into);
            result = run.run(reader);
        }
        // The run's statements are finalised here, before the connection closes.
    }
    // Closing a database in memory would lose it.
    if (!inMemory)
        connection.close();
    return result;
}

} // namespace update
