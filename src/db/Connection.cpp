#include "db/Connection.h"

#include "db/Schema.h"
#include "db/UnNumber.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>

namespace db {

// The time limit of one connection and the run being timed against it.
struct QueryClock {
    qint64 limitNs = 0;    // 0: no limit
    qint64 deadlineNs = 0; // of the piece of work running now
    bool running = false;  // work of a statement is running (not, say, a schema load between runs)
    bool expired = false;  // the running work was stopped for its time

    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Starts a piece of work of a run that has already spent `spentNs`; returns the start time.
    qint64 start(qint64 spentNs)
    {
        const qint64 started = now();
        deadlineNs = started + limitNs - spentNs;
        running = true;
        expired = false;
        return started;
    }
    // Ends the piece of work begun at `started`; returns how long it took.
    qint64 stop(qint64 started)
    {
        running = false;
        return now() - started;
    }
};

QString queryTimeoutMessage()
{
    return QStringLiteral("the query took too long and was stopped");
}

Deadline::Deadline(int milliseconds)
    : m_endNs(milliseconds > 0 ? QueryClock::now() + qint64(milliseconds) * 1000000 : 0)
{
}

bool Deadline::passed() const
{
    return m_endNs != 0 && QueryClock::now() >= m_endNs;
}

namespace {

// How many virtual machine steps SQLite runs between two looks at the clock: a look costs far less
// than the work in between, and the limit is still met within a fraction of a millisecond.
constexpr int progressSteps = 10000;

std::atomic<int> defaultTimeLimitMs{0};

// Progress handler: a non-zero answer stops the statement with SQLITE_INTERRUPT.
int stopWhenLate(void* data)
{
    auto* clock = static_cast<QueryClock*>(data);
    if (!clock->running || QueryClock::now() < clock->deadlineNs)
        return 0;
    clock->expired = true;
    return 1;
}

// Times one exec or prepare, a run of its own, when the connection has a limit.
class TimedWork
{
public:
    explicit TimedWork(QueryClock* clock) : m_clock(clock && clock->limitNs > 0 ? clock : nullptr)
    {
        if (m_clock)
            m_started = m_clock->start(0);
    }
    ~TimedWork()
    {
        if (m_clock)
            (void)m_clock->stop(m_started);
    }
    TimedWork(const TimedWork&) = delete;
    TimedWork& operator=(const TimedWork&) = delete;

private:
    QueryClock* m_clock;
    qint64 m_started = 0;
};

// True when the last failure on `db` was the time limit stopping the work.
bool stoppedForTime(sqlite3* db, const QueryClock* clock)
{
    return clock && clock->expired && (sqlite3_errcode(db) & 0xff) == SQLITE_INTERRUPT;
}

// Settings of every connection; a file may have been made by anyone.
struct Switch {
    int option;
    int value;
};
const Switch switches[] = {
    {SQLITE_DBCONFIG_DEFENSIVE, 1},             // no writable schema, no raw page writes
    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},        // the schema may only call functions free of side effects
    {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},        // a file's triggers never run
    {SQLITE_DBCONFIG_ENABLE_VIEW, 0},           // a view cannot stand in for a table
    {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}, // no code from outside, ever
};

// Far above what our statements and data need, far below SQLite's defaults, so that a crafted
// file cannot make one value, statement or schema entry cost unbounded memory or time.
struct Limit {
    int id;
    int value;
};
const Limit limits[] = {
    // A text or row: our longest value is one data-file line, at most 498 characters, so under
    // 2,000 bytes even in four-byte characters; our longest row thirteen of them (default 1e9). A
    // longer text cannot have come from a data file, and reading or laying it out would cost time
    // and memory for nothing.
    {SQLITE_LIMIT_LENGTH, maxValueBytes},
    // One statement: ours, and the schema entries we write, stay under 3,000 bytes (default 1e9).
    {SQLITE_LIMIT_SQL_LENGTH, 100000},
    // Expression depth: ours stay under 15 (default 1000).
    {SQLITE_LIMIT_EXPR_DEPTH, 100},
    // Terms of a compound select: ours use none (default 500).
    {SQLITE_LIMIT_COMPOUND_SELECT, 10},
    // Columns of a table, index or result: ours have at most 14 (default 2000).
    {SQLITE_LIMIT_COLUMN, 100},
};

// The files SQLite itself may open beside a database file: a write-ahead log ("-wal") is never
// opened, so neither its content nor its index ("-shm", which even a reader must write) is used.
// Our databases are never in WAL mode; one that is, or a log left beside one, makes SQLite fail
// to read it, which Connection::open reports beforehand with the reason (see walRefusal).
sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs guardedVfs;

int guardedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if (flags & SQLITE_OPEN_WAL) {
        file->pMethods = nullptr; // SQLite reads it even after a failed open
        return SQLITE_CANTOPEN;
    }
    return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
}

// The name of the guarded file system; null when it cannot be registered (then SQLite's own).
const char* guardedVfsName()
{
    static const char* const name = []() -> const char* {
        systemVfs = sqlite3_vfs_find(nullptr);
        if (!systemVfs)
            return nullptr;
        // Everything else is the system's own, with its own data: only the opening is watched.
        guardedVfs = *systemVfs;
        guardedVfs.pNext = nullptr;
        guardedVfs.zName = "vantoris-guarded";
        guardedVfs.xOpen = &guardedOpen;
        return sqlite3_vfs_register(&guardedVfs, 0) == SQLITE_OK ? guardedVfs.zName : nullptr;
    }();
    return name;
}

// Why the database file `path` is not opened, when its header or a log beside it says it is in
// WAL mode; empty otherwise. Said beforehand because SQLite would only answer "unable to open".
QString walRefusal(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Bytes 18 and 19 of the header: the format versions to write and to read; 2 is WAL.
        const QByteArray header = file.read(20);
        if (header.size() == 20 && header.startsWith("SQLite format 3") && (header.at(18) == 2 || header.at(19) == 2))
            return QStringLiteral("'%1' is a database in WAL mode, which this program does not open: part of its "
                                  "content may lie in a log file beside it, and reading it would write a file "
                                  "beside it")
                .arg(QDir::toNativeSeparators(path));
    }
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo::exists(log) || QFileInfo(log).isSymLink())
        return QStringLiteral("a write-ahead log '%1' lies beside the database; this program does not read such "
                              "logs: move it away to open the database")
            .arg(QDir::toNativeSeparators(log));
    return QString();
}

// A file name as SQLite takes it, with every user-given name a plain file name: made absolute, a
// name such as "file:x.mdb?mode=memory" or ":memory:" can no longer be read as a URI or as an
// in-memory database.
QByteArray sqliteFileName(const QString& absolutePath)
{
#if defined(Q_OS_WIN)
    return QDir::toNativeSeparators(absolutePath).toUtf8(); // SQLite takes UTF-8 on every system
#else
    return QFile::encodeName(absolutePath);
#endif
}

QString errorText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
}

// Lists sort as a reader expects: letter case ignored, accented letters beside their base letter.
int uiCollation(void*, int lenA, const void* a, int lenB, const void* b)
{
    static thread_local QCollator collator = [] {
        QCollator c{QLocale(QLocale::English)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
    const int r = collator.compare(sa, sb);
    if (r != 0)
        return r;
    // Keep the order total so that DISTINCT and UNION still tell different texts apart.
    return sa.compare(sb);
}

// unnumber(x): x as every list shows a UN number. NULL and texts count as 0, as in printf().
void unNumberFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const QByteArray text = formatUnNumber(sqlite3_value_int64(arguments[0])).toLatin1();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// A pragma's name or keyword: it cannot travel as a bound value, so it is checked instead.
bool isPragmaWord(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

} // namespace

Connection::~Connection()
{
    close();
}

Connection::Connection(Connection&& other) noexcept
    : m_db(other.m_db), m_clock(std::move(other.m_clock)), m_path(std::move(other.m_path)),
      m_lastError(std::move(other.m_lastError))
{
    other.m_db = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_clock = std::move(other.m_clock);
        m_path = std::move(other.m_path);
        m_lastError = std::move(other.m_lastError);
        other.m_db = nullptr;
    }
    return *this;
}

bool Connection::open(const QString& path, OpenMode mode)
{
    close();
    m_lastError.clear();
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("no database file name given");
        return false;
    }
    // A name that begins with ':' would be one of Qt's resources to QFileInfo and ":memory:" to
    // SQLite: read from the current folder, it is a plain file name like any other.
    const QFileInfo info(path.startsWith(QLatin1Char(':')) ? QStringLiteral("./") + path : path);
    if (mode != OpenMode::ReadWriteCreate && !info.isFile()) {
        m_lastError = info.exists() ? QStringLiteral("'%1' is not a file").arg(path)
                                    : QStringLiteral("the file '%1' does not exist").arg(path);
        return false;
    }
    const QString absolutePath = info.absoluteFilePath();
    if (info.exists()) {
        m_lastError = walRefusal(absolutePath);
        if (!m_lastError.isEmpty())
            return false;
    }
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_URI: with the name absolute, not even a build that reads URIs by default does.
    const int rc = sqlite3_open_v2(sqliteFileName(absolutePath).constData(), &db, flags, guardedVfsName());
    if (rc != SQLITE_OK) {
        m_lastError = db ? errorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    if (!adopt(db, path))
        return false;
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

sqlite3* Connection::openMemoryHandle()
{
    close();
    m_lastError.clear();
    sqlite3* db = nullptr;
    // Like a file's connection, used by one thread at a time: no lock around every call.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        m_lastError = errorText(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool Connection::openInMemory()
{
    sqlite3* db = openMemoryHandle();
    return db && adopt(db, QStringLiteral(":memory:"));
}

bool Connection::openImage(const QByteArray& image)
{
    sqlite3* db = openMemoryHandle();
    if (!db)
        return false;
    // Hardened before the image arrives: nothing of it is read with default settings.
    if (!harden(db)) {
        sqlite3_close(db);
        return false;
    }
    // SQLite owns the copy and frees it with the connection, or at once when it refuses it.
    const auto size = sqlite3_int64(image.size());
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(qMax<sqlite3_int64>(size, 1))));
    if (!copy) {
        m_lastError = QStringLiteral("out of memory");
        sqlite3_close(db);
        return false;
    }
    if (size > 0)
        std::memcpy(copy, image.constData(), size_t(size));
    const int rc = sqlite3_deserialize(db, "main", copy, size, qMax<sqlite3_int64>(size, 1),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        m_lastError = errorText(db);
        sqlite3_close(db);
        return false;
    }
    return adopt(db, QStringLiteral(":memory:"), true);
}

bool Connection::harden(sqlite3* db)
{
    for (const Switch& s : switches) {
        int now = -1;
        if (sqlite3_db_config(db, s.option, s.value, &now) != SQLITE_OK || now != s.value) {
            m_lastError = QStringLiteral("the database connection cannot be made safe (setting %1)").arg(s.option);
            return false;
        }
    }
    for (const Limit& l : limits)
        sqlite3_limit(db, l.id, l.value);
    char* message = nullptr;
    if (sqlite3_exec(db, "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0", nullptr, nullptr, &message)
        != SQLITE_OK) {
        m_lastError = message ? QString::fromUtf8(message) : errorText(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Takes over an open handle: hardened (unless `hardened` says it is already), with the program's
// functions and the default time limit. Closes it on failure.
bool Connection::adopt(sqlite3* db, const QString& path, bool hardened)
{
    if (!hardened && !harden(db)) {
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_path = path;
    sqlite3_extended_result_codes(m_db, 1);
    registerFunctions();
    m_clock = std::make_shared<QueryClock>();
    setQueryTimeLimit(defaultTimeLimitMs.load());
    return true;
}

void Connection::setQueryTimeLimit(int milliseconds)
{
    if (!m_db || !m_clock)
        return;
    m_clock->limitNs = qint64(qMax(0, milliseconds)) * 1000000;
    if (m_clock->limitNs > 0)
        sqlite3_progress_handler(m_db, progressSteps, &stopWhenLate, m_clock.get());
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int Connection::queryTimeLimit() const
{
    return m_clock ? int(m_clock->limitNs / 1000000) : 0;
}

void Connection::setDefaultQueryTimeLimit(int milliseconds)
{
    defaultTimeLimitMs.store(qMax(0, milliseconds));
}

int Connection::defaultQueryTimeLimit()
{
    return defaultTimeLimitMs.load();
}

void Connection::registerFunctions()
{
    sqlite3_create_collation(m_db, "UI", SQLITE_UTF8, nullptr, &uiCollation);
    sqlite3_create_function(m_db, "unnumber", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &unNumberFunction,
                            nullptr, nullptr);
}

void Connection::close()
{
    if (m_db) {
        // Statements still alive would keep the file open; close_v2 defers until they finish.
        // They keep the clock alive too, which the progress handler may still read.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_clock.reset();
}

bool Connection::exec(const QString& sql)
{
    if (!m_db) {
        m_lastError = QStringLiteral("the database is not open");
        return false;
    }
    char* message = nullptr;
    int rc = SQLITE_OK;
    {
        const TimedWork timed(m_clock.get());
        rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    }
    if (rc != SQLITE_OK) {
        m_lastError = stoppedForTime(m_db, m_clock.get()) ? queryTimeoutMessage()
            : message                                     ? QString::fromUtf8(message)
                                                          : errorText(m_db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

Statement Connection::prepare(const QString& sql)
{
    if (!m_db) {
        m_lastError = QStringLiteral("the database is not open");
        Statement s;
        s.m_lastError = m_lastError;
        s.m_failed = true;
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = SQLITE_OK;
    {
        // Preparing may load a crafted schema first.
        const TimedWork timed(m_clock.get());
        rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    }
    if (rc != SQLITE_OK || !stmt) {
        m_lastError = rc == SQLITE_OK                      ? QStringLiteral("empty statement")
            : stoppedForTime(m_db, m_clock.get()) ? queryTimeoutMessage()
                                                  : errorText(m_db);
        sqlite3_finalize(stmt);
        Statement s;
        s.m_lastError = m_lastError;
        s.m_failed = true;
        return s;
    }
    return Statement(stmt, m_db, m_clock);
}

bool Connection::setScratchMode()
{
    // Exclusive locking keeps the page cache across the per-row commits and spares a lock call each.
    return setPragma(QStringLiteral("synchronous"), QStringLiteral("OFF"))
        && setPragma(QStringLiteral("journal_mode"), QStringLiteral("MEMORY"))
        && setPragma(QStringLiteral("locking_mode"), QStringLiteral("EXCLUSIVE"));
}

bool Connection::setPragma(const QString& name, qint64 value)
{
    if (!isPragmaWord(name)) {
        m_lastError = QStringLiteral("'%1' is not a pragma name").arg(name);
        return false;
    }
    return exec(QStringLiteral("PRAGMA %1=%2").arg(name).arg(value));
}

bool Connection::setPragma(const QString& name, const QString& keyword)
{
    if (!isPragmaWord(name) || !isPragmaWord(keyword)) {
        m_lastError = QStringLiteral("'%1=%2' is not a pragma setting").arg(name, keyword);
        return false;
    }
    return exec(QStringLiteral("PRAGMA %1=%2").arg(name, keyword));
}

qint64 Connection::pragmaValue(const QString& name)
{
    if (!isPragmaWord(name)) {
        m_lastError = QStringLiteral("'%1' is not a pragma name").arg(name);
        return 0;
    }
    Statement s = prepare(QStringLiteral("PRAGMA %1").arg(name));
    if (s.next())
        return s.integer(0);
    if (s.hasError())
        m_lastError = s.lastError();
    return 0;
}

bool Connection::copyTo(Connection& target, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_db || !target.m_db)
        return fail(QStringLiteral("the database is not open"));
    sqlite3_backup* backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        return fail(errorText(target.m_db));
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errstr(rc)));
    return true;
}

QStringList Connection::integrityProblems(IntegrityCheck kind, int maxLines)
{
    // The line limit is the program's own number, the only value in the statement.
    const int limit = qMax(1, maxLines);
    Statement s = prepare(kind == IntegrityCheck::Full ? QStringLiteral("PRAGMA integrity_check(%1)").arg(limit)
                                                       : QStringLiteral("PRAGMA quick_check(%1)").arg(limit));
    QStringList lines;
    while (s.next())
        lines << s.text(0);
    // A file damaged badly enough makes the check itself fail; that is its answer then.
    if (s.hasError() || !s.isValid()) {
        const QString failure = s.lastError().isEmpty() ? m_lastError : s.lastError();
        // The full check stops at a page it cannot read while it compares an index with its table;
        // the quick check, which reads each page once, still says which pages are damaged. Not
        // after the check was stopped, for its time or by interrupt(): that is the answer.
        const bool stopped = m_db && (sqlite3_errcode(m_db) & 0xff) == SQLITE_INTERRUPT;
        if (kind == IntegrityCheck::Full && s.isValid() && !stopped) {
            const QStringList quick = integrityProblems(IntegrityCheck::Quick, maxLines);
            if (!quick.isEmpty())
                return quick;
        }
        return {failure};
    }
    if (lines == QStringList{QStringLiteral("ok")})
        return {};
    if (lines.isEmpty())
        lines << QStringLiteral("the check gave no answer");
    return lines;
}

void Connection::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

bool Connection::createSchema()
{
    return exec(QString::fromUtf8(schemaScript()));
}

bool Connection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

qint64 Connection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(sqlite3_stmt* stmt, sqlite3* db, std::shared_ptr<QueryClock> clock)
    : m_stmt(stmt), m_db(db), m_clock(std::move(clock))
{
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_stmt(other.m_stmt), m_db(other.m_db), m_clock(std::move(other.m_clock)), m_spentNs(other.m_spentNs),
      m_lastError(std::move(other.m_lastError)), m_failed(other.m_failed)
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        m_db = other.m_db;
        m_clock = std::move(other.m_clock);
        m_spentNs = other.m_spentNs;
        m_lastError = std::move(other.m_lastError);
        m_failed = other.m_failed;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::fail()
{
    m_failed = true;
    m_lastError = stoppedForTime(m_db, m_clock.get()) ? queryTimeoutMessage() : errorText(m_db);
}

int Statement::step()
{
    if (!m_clock || m_clock->limitNs == 0)
        return sqlite3_step(m_stmt);
    const qint64 started = m_clock->start(m_spentNs);
    const int rc = sqlite3_step(m_stmt);
    const qint64 took = m_clock->stop(started);
    // A run ends with its last row or its failure; a further step starts a new one.
    m_spentNs = rc == SQLITE_ROW ? m_spentNs + took : 0;
    return rc;
}

Statement& Statement::bind(int position, const QString& value)
{
    if (!m_stmt)
        return *this;
    const QByteArray utf8 = value.toUtf8();
    // An empty QString must stay an empty text, not become NULL.
    if (sqlite3_bind_text(m_stmt, position, utf8.constData() ? utf8.constData() : "", int(utf8.size()),
                          SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind(int position, qint64 value)
{
    if (m_stmt && sqlite3_bind_int64(m_stmt, position, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bindNull(int position)
{
    if (m_stmt && sqlite3_bind_null(m_stmt, position) != SQLITE_OK)
        fail();
    return *this;
}

Statement& Statement::bind(int position, const QVariant& value)
{
    if (value.isNull())
        return bindNull(position);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return bind(position, value.toLongLong());
    default:
        return bind(position, value.toString());
    }
}

bool Statement::next()
{
    if (!m_stmt)
        return false;
    const int rc = step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

bool Statement::exec()
{
    if (!m_stmt) {
        m_failed = true;
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("statement not prepared");
        return false;
    }
    const int rc = step();
    m_spentNs = 0;
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(m_stmt);
        return true;
    }
    fail();
    sqlite3_reset(m_stmt);
    return false;
}

void Statement::reset()
{
    m_spentNs = 0;
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    m_failed = false;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return !m_stmt || column < 0 || column >= columnCount()
        || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    if (isNull(column))
        return QString();
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    return isNull(column) ? 0 : sqlite3_column_int64(m_stmt, column);
}

QVariant Statement::value(int column) const
{
    if (isNull(column))
        return QVariant();
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    default:
        return QVariant(text(column));
    }
}

// ---------------------------------------------------------------------------------------------

bool compactInto(const QString& source, const QString& target, QString* error)
{
    Connection c;
    // Read-write although nothing is written: from a read-only connection SQLite copies row by row
    // instead of page by page, several times slower on a full database.
    if (!c.open(source, Connection::OpenMode::ReadWrite)) {
        if (error)
            *error = c.lastError();
        return false;
    }
    // The target name travels as a bound value, so no file name can change the statement; made
    // absolute, it is a plain file name and never a URI.
    Statement s = c.prepare(QStringLiteral("VACUUM INTO ?"));
    s.bind(1, QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
    if (!s.exec()) {
        if (error)
            *error = s.lastError();
        return false;
    }
    return true;
}

} // namespace db
