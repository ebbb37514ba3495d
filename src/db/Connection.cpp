#include "db/Connection.h"

#include "db/Schema.h"
#include "db/UnNumber.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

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
    : m_db(other.m_db), m_path(std::move(other.m_path)), m_lastError(std::move(other.m_lastError))
{
    other.m_db = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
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
    const QFileInfo info(path);
    if (mode != OpenMode::ReadWriteCreate && !info.isFile()) {
        m_lastError = info.exists() ? QStringLiteral("'%1' is not a file").arg(path)
                                    : QStringLiteral("the file '%1' does not exist").arg(path);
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
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = db ? errorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_path = path;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);
    registerFunctions();
    return true;
}

bool Connection::openInMemory()
{
    close();
    sqlite3* db = nullptr;
    // Like a file's connection, used by one thread at a time: no lock around every call.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        m_lastError = errorText(db);
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_path = QStringLiteral(":memory:");
    registerFunctions();
    return true;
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
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Connection::exec(const QString& sql)
{
    if (!m_db) {
        m_lastError = QStringLiteral("the database is not open");
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_lastError = message ? QString::fromUtf8(message) : errorText(m_db);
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
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        m_lastError = rc != SQLITE_OK ? errorText(m_db) : QStringLiteral("empty statement");
        sqlite3_finalize(stmt);
        Statement s;
        s.m_lastError = m_lastError;
        s.m_failed = true;
        return s;
    }
    return Statement(stmt, m_db);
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
    if (s.hasError() || !s.isValid())
        return {s.lastError().isEmpty() ? m_lastError : s.lastError()};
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

Statement::Statement(sqlite3_stmt* stmt, sqlite3* db) : m_stmt(stmt), m_db(db) {}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_stmt(other.m_stmt), m_db(other.m_db), m_lastError(std::move(other.m_lastError)), m_failed(other.m_failed)
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        m_db = other.m_db;
        m_lastError = std::move(other.m_lastError);
        m_failed = other.m_failed;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::fail()
{
    m_failed = true;
    m_lastError = errorText(m_db);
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
    const int rc = sqlite3_step(m_stmt);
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
    const int rc = sqlite3_step(m_stmt);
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
    // The target name travels as a bound value, so no file name can change the statement.
    Statement s = c.prepare(QStringLiteral("VACUUM INTO ?"));
    s.bind(1, target);
    if (!s.exec()) {
        if (error)
            *error = s.lastError();
        return false;
    }
    return true;
}

} // namespace db
