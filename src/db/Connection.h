#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Statement;
struct QueryClock;

// The longest text or row a connection reads or makes, in bytes. Our longest value is one line of
// a data file (under 2,000 bytes); our longest row, the UI texts of a language, holds thirteen of
// them (under 26,000 bytes). A longer one fails as "string or blob too big".
constexpr int maxValueBytes = 32768;

// The failure text of a statement stopped by the time limit of its connection.
QString queryTimeoutMessage();

// A time limit on work done outside the database, between its rows or after them (building an
// index, composing a card), counted from the moment the object is made: `milliseconds`, none when
// 0. Work that passes it stops with queryTimeoutMessage(), as a statement does, so that a limit
// covers the whole of a piece of work and not only its time inside SQLite.
class Deadline
{
public:
    explicit Deadline(int milliseconds);
    bool passed() const;
    bool limited() const { return m_endNs != 0; }

private:
    qint64 m_endNs = 0; // 0: no limit
};

// One connection to one SQLite database file. Owns its sqlite3 handle; errors come back as
// false plus lastError(), never as a message box.
//
// Every database is untrusted input (files travel by e-mail and USB stick), so every connection is
// opened defensively: no triggers, no views, no extension loading, no schema functions with side
// effects, no memory-mapped reads, cell sizes checked, and limits on the sizes a statement or value
// may reach (see Connection.cpp). Our own schema needs none of what is switched off.
class Connection
{
public:
    enum class OpenMode {
        ReadWrite,         // the file must exist
        ReadOnly,          // the file must exist; nothing is ever written
        ReadWriteCreate,   // created when missing
    };

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;

    // `path` is always a plain file name, never a URI. A database in WAL mode, or with a write-ahead
    // log beside it, is refused: no log is read and no file is made beside it.
    [[nodiscard]] bool open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    [[nodiscard]] bool openInMemory();
    // A private, read-only copy of a database image (the bytes of a database file) held in memory.
    [[nodiscard]] bool openImage(const QByteArray& image);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one or more statements that return no rows.
    [[nodiscard]] bool exec(const QString& sql);
    // Prepares one statement; check Statement::isValid() or lastError().
    Statement prepare(const QString& sql);

    // Working copies are scratch until compaction writes the durable file: no syncing, journal in memory.
    bool setScratchMode();
    bool createSchema();

    // Sets the pragma `name` (letters, digits and underscores) to a whole number or to a keyword
    // such as OFF or MEMORY. Pragmas take no bound values, so anything else is refused unrun.
    [[nodiscard]] bool setPragma(const QString& name, qint64 value);
    [[nodiscard]] bool setPragma(const QString& name, const QString& keyword);
    // The whole-number value of the pragma `name`; 0 when it cannot be read (see lastError()).
    qint64 pragmaValue(const QString& name);
    // The size of the database in pages, and of a page in bytes.
    qint64 pageCount() { return pragmaValue(QStringLiteral("page_count")); }
    qint64 pageSize() { return pragmaValue(QStringLiteral("page_size")); }

    // Copies every page of this database into `target`'s, replacing what it held (the online
    // backup, page by page; `target` must not be in the middle of a statement).
    [[nodiscard]] bool copyTo(Connection& target, QString* error = nullptr);

    // SQLite's own check of every page of the file: Quick checks the pages and the records,
    // Full also that every index agrees with its table. The empty list when the file is sound;
    // otherwise the first `maxLines` problems found, or why the check could not run.
    enum class IntegrityCheck { Quick, Full };
    QStringList integrityProblems(IntegrityCheck kind, int maxLines = 10);

    // Makes the statement running on this connection fail soon, as interrupted. The one call that
    // may come from another thread, provided the connection stays open until it returns.
    void interrupt();

    // True inside a transaction begun with BEGIN; false again after COMMIT, ROLLBACK or an error
    // that made SQLite roll the whole transaction back.
    bool inTransaction() const;

    // A statement (or exec) that spends more than `milliseconds` working inside the database in one
    // run, from its first step to its reset or end, is stopped and fails with queryTimeoutMessage().
    // Time the caller spends between two rows does not count. 0: no limit.
    void setQueryTimeLimit(int milliseconds);
    int queryTimeLimit() const;
    // The limit of every connection opened from now on (the tool's --timeout); 0 at start.
    static void setDefaultQueryTimeLimit(int milliseconds);
    static int defaultQueryTimeLimit();

    qint64 lastInsertRowId() const;
    int changes() const;
    QString lastError() const { return m_lastError; }

private:
    // Closes this connection and opens an empty in-memory database, not yet adopted; nullptr (with
    // the reason in lastError()) when SQLite refuses.
    [[nodiscard]] sqlite3* openMemoryHandle();
    [[nodiscard]] bool adopt(sqlite3* db, const QString& path, bool hardened = false);
    [[nodiscard]] bool harden(sqlite3* db);
    void registerFunctions();

    sqlite3* m_db = nullptr;
    // Shared with the statements, which may outlive the connection object.
    std::shared_ptr<QueryClock> m_clock;
    QString m_path;
    QString m_lastError;
};

// A prepared statement with positional parameters (1-based, as in SQL) and columns by position
// (0-based) or by name.
class Statement
{
public:
    Statement() = default;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    bool isValid() const { return m_stmt != nullptr; }
    QString lastError() const { return m_lastError; }

    Statement& bind(int position, const QString& value);
    Statement& bind(int position, qint64 value);
    Statement& bind(int position, int value) { return bind(position, static_cast<qint64>(value)); }
    Statement& bindNull(int position);
    Statement& bind(int position, const QVariant& value);

    // Advances to the next row: true when a row is there; false at the end or on an error
    // (hasError() tells which).
    [[nodiscard]] bool next();
    // Runs a statement that returns no rows; false on error.
    [[nodiscard]] bool exec();
    bool hasError() const { return m_failed; }
    // Ready to run again with new bindings.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // -1 when there is no such column; names ignore case
    bool isNull(int column) const;
    bool isNull(const QString& name) const { return isNull(columnIndex(name)); }
    QString text(int column) const;
    QString text(const QString& name) const { return text(columnIndex(name)); }
    qint64 integer(int column) const;
    qint64 integer(const QString& name) const { return integer(columnIndex(name)); }
    QVariant value(int column) const; // null QVariant for NULL
    QVariant value(const QString& name) const { return value(columnIndex(name)); }

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db, std::shared_ptr<QueryClock> clock);
    int step();
    void fail();

    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_db = nullptr;
    std::shared_ptr<QueryClock> m_clock;
    qint64 m_spentNs = 0; // database time of the current run
    QString m_lastError;
    bool m_failed = false;
};

// Writes a compacted copy of the database file `source` (which no one else holds open) to the new
// file `target`. `target` must not exist.
[[nodiscard]] bool compactInto(const QString& source, const QString& target, QString* error = nullptr);

} // namespace db
