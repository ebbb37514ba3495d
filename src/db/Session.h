#pragma once

#include "common/DateText.h"
#include "db/Connection.h"
#include "db/UiTextRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// One entry of the Name list. `titleRef` is 0 for the empty entry and for the list read on
// connecting (one entry per distinct name); after a language change each title has its own entry.
struct NameEntry {
    QString name;
    qint64 titleRef = 0;
};

// A language offered in the Language menu.
struct LanguageEntry {
    qint16 id = 0;
    QString name;
};

// The database objects shared by the main window and everything it calls: the connection of the
// current file, the criteria lists, the displayable languages and the UI-text row of the current
// language. No widgets; the main window turns the lists into its boxes and menu.
class Session
{
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Lets go of the previous file and attaches to `fileName`: opens it read-only, reads the five
    // lists, the languages, the database date and the UI texts of `language`. Never fails towards
    // the caller: a step that fails leaves its part empty and the next step goes on.
    void connect(const QString& fileName, qint16 language);
    // The same on a connection already open (a database image held in memory), which the session
    // takes over; `fileName` is what fileName() answers.
    void connect(Connection connection, const QString& fileName, qint16 language);
    // Closes the connection and empties everything (shut-down).
    void close();

    // The Name list with one entry per title of `language`, the title reference as data.
    void reloadNameList(qint16 language);
    // Reopens the UI-text row of `language`.
    void reloadUiTexts(qint16 language);

    Connection& connection() { return m_connection; }
    const UiTextRow& uiTexts() const { return m_uiTexts; }
    QString fileName() const { return m_fileName; }

    // Each list starts with its empty entry.
    const QList<NameEntry>& names() const { return m_names; }
    const QStringList& unNumbers() const { return m_unNumbers; }
    const QStringList& hins() const { return m_hins; }
    const QStringList& adrLabels() const { return m_adrLabels; }
    const QStringList& tavcs() const { return m_tavcs; }
    // Displayable languages in ascending order of ID.
    const QList<LanguageEntry>& languages() const { return m_languages; }

    // The date of the database in use. It starts at the default date; connecting a database that
    // carries a date row sets it, and one without a date row sets the default. A date row that
    // cannot be read, or a file that cannot be read at all, leaves the date as it was, so that it
    // carries over from the previous connect. close() leaves it too.
    QDate databaseDate() const { return m_databaseDate; }
    void setDatabaseDate(const QDate& date) { m_databaseDate = date; }

    // How long one query of the window may work, in milliseconds, before it is stopped.
    static constexpr int queryTimeLimitMs = 5000;

private:
    QStringList readTextList(const QString& column);
    void readNames(qint16 language);
    void readLanguages();
    void readDate();

    Connection m_connection;
    QString m_fileName;
    UiTextRow m_uiTexts;
    QList<NameEntry> m_names;
    QStringList m_unNumbers;
    QStringList m_hins;
    QStringList m_adrLabels;
    QStringList m_tavcs;
    QList<LanguageEntry> m_languages;
    QDate m_databaseDate = common::defaultDatabaseDate();
};

} // namespace db
