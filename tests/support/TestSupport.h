#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Points the settings store at a fresh temporary folder for the life of the object, so that no
// test reads or writes the user's real settings.
class TemporarySettings
{
public:
    TemporarySettings();
    ~TemporarySettings();
    QString path() const { return m_dir.path(); }
    // Removes every stored value.
    void clear();

private:
    QTemporaryDir m_dir;
};

// Writes `bytes` to `path`; true on success.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The SHA-256 of the file at `path`: tells whether a file was left exactly as it was.
QByteArray fileSha256(const QString& path);
// Writes `bytes` gzip-compressed to `path`.
bool writeGzipFile(const QString& path, const QByteArray& bytes);

// A small data file that makes a database a crew can use, as the update's gate and `create` ask:
// one language shown with its UI texts, one substance (UN 1090 ACETONE) with its card.
QByteArray minimalDataFile(const QByteArray& date);

// Creates a database file with the schema at `path` (which must not exist). True on success.
bool createEmptyDatabase(const QString& path);

// Creates a database file with the schema at `dbPath` and imports the data file text
// `dataFileText` into it, every question answered Yes. The import's log goes to a temporary folder;
// the current directory is the same afterwards. True when the import answered true.
bool createDatabaseFromData(const QString& dbPath, const QByteArray& dataFileText, QString* error = nullptr);

// Damages the database file `path` as a failing disk would: the first page of the index or table
// `name` no longer reads as a page. The file still opens, and statements that read no rows (the
// start-up probe) still run; a query that reads that page fails, and SQLite's checks find it.
bool damagePage(const QString& path, const QString& name);

// Changes, in the one-page index `index` of the database file `path`, the first key whose first
// column is the whole number `from` (stored in two bytes, as UN numbers are) to `to`, as a single
// flipped bit on the disk would. Every page stays well formed, so SQLite's quick check finds nothing;
// only the full integrity check sees that the index no longer agrees with its table.
bool changeIndexKey(const QString& path, const QString& index, int from, int to);

// The source folder of the project (for data/ and tests/data/).
QString sourceDir();

} // namespace testsupport
