/*
 * Exercises a database end to end and adds up rows, cards and error texts. The two entry points
 * take raw bytes, one through files in a folder and one through memory; both probe the database
 * before connecting a session and then run the same read-through. Failures met after the probe are
 * collected instead of ending the run, so a true result says that the database was accepted, not
 * that it was read without errors.
 */
#include "ReadThrough.h"

#include "card/CardComposer.h"
#include "db/DatabaseChecks.h"
#include "db/Session.h"
#include "search/QuickFindIndex.h"
#include "search/SearchQuery.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace testsupport {

namespace {

// Takes index 1 and passes over index 0, so a list with a single entry counts as having none. The
// null text returned then leaves the criterion unset.
QString firstEntry(const QStringList& list)
{
    return list.size() > 1 ? list.at(1) : QString();
}

} // namespace

ReadThrough readThrough(db::Session& session, qint16 language)
{
    ReadThrough out;
    const QString name = session.names().size() > 1 ? session.names().at(1).name : QString();

    QList<search::SearchCriteria> searches;
    search::SearchCriteria c;
    c.nameText = name;
    c.nameIsEntry = true;
    searches << c;
    c = {};
    // A name "ACETONE" is searched for as "ac"; without a name the letter "a" is used.
    c.nameText = name.isEmpty() ? QStringLiteral("a") : name.left(2).toLower();
    searches << c;
    c = {};
    c.unNumber = firstEntry(session.unNumbers());
    searches << c;
    c = {};
    c.adrLabel = firstEntry(session.adrLabels());
    searches << c;
    c = {};
    c.hin = firstEntry(session.hins());
    searches << c;
    c = {};
    c.tavc = firstEntry(session.tavcs());
    searches << c;
    // c is not cleared here: it still holds the card code of the search before, and the other four
    // criteria join it.
    c.nameText = name;
    c.nameIsEntry = true;
    c.unNumber = firstEntry(session.unNumbers());
    c.adrLabel = firstEntry(session.adrLabels());
    c.hin = firstEntry(session.hins());
    c.matchAll = true;
    searches << c;

    card::CardComposer composer(session.connection(), session.uiTexts(), language);
    QTextDocument document;
    // The error must be taken by reference. The call that fills it is an argument beside it, and
    // C++ leaves the order of arguments open, so a copy might be made while the text is still
    // empty.
    const auto compose = [&](bool composed, const QString& error) {
        if (composed)
            ++out.cards;
        else
            out.errors << error;
    };
    for (const search::SearchCriteria& criteria : searches) {
        // A database with empty lists yields criteria with nothing in them; these are skipped.
        if (criteria.isEmpty())
            continue;
        const search::SearchResult result =
            search::runSearch(session.connection(), criteria, language, search::defaultColumnOrder());
        if (!result.error.isEmpty())
            out.errors << result.error;
        out.rows += result.count;
        if (!result.rows.isEmpty()) {
            QString error;
            compose(composer.initCard(document, result.rows.first().at(search::idColumn).toInt(), &error), error);
        }
    }
    if (const QString tavc = firstEntry(session.tavcs()); !tavc.isEmpty()) {
        QString error;
        compose(composer.initTav(document, tavc, true, &error), error);
    }
    return out;
}

// False also comes back when a file cannot be written, and *read is then left as it was.
bool readDatabaseFile(const QString& folder, const QByteArray& input, ReadThrough* read)
{
    const QDir dir(folder);
    const QString path = dir.filePath(db::databaseFileName());
    // A journal or log left from an earlier input would otherwise lie beside the new database and
    // be taken as part of it. Subfolders stay.
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden))
        QFile::remove(dir.filePath(name));

    QByteArray database = input;
    QByteArray beside;
    char kind = 0;
    const qsizetype marker = input.indexOf(besideMarker);
    const qsizetype markerLength = qsizetype(sizeof besideMarker) - 1;
    // The marker counts if a kind letter and a line break follow it; otherwise the whole input is
    // the database. The marker is 17 bytes long, so with 2 database bytes before it the kind is at
    // 19, the line break at 20 and the other file's bytes start at 21.
    if (marker >= 0 && marker + markerLength + 1 < input.size() && input.at(marker + markerLength + 1) == '\n') {
        database = input.left(marker);
        kind = input.at(marker + markerLength);
        beside = input.mid(marker + markerLength + 2);
    }
    auto write = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    if (!write(path, database))
        return false;
    if (kind == 'j' && !write(path + QStringLiteral("-journal"), beside))
        return false;
    if (kind == 'w' && !write(path + QStringLiteral("-wal"), beside))
        return false;

    if (!db::checkDatabase(path))
        return false;
    db::Session session;
    session.connect(path, 1);
    // The cut must follow the connecting: done earlier, the session would open a file that was
    // already short instead of losing its pages while in use.
    if (kind == 's')
        QFile(path).resize(database.size() / 2);
    ReadThrough all = readThrough(session, 1);
    search::QuickFindIndex index;
    if (index.build(session.connection()))
        all.rows += search::quickFind(index, QStringLiteral("a"), 1).count;
    else
        all.errors << index.error();
    all.errors += db::integrityProblems(path, db::Connection::IntegrityCheck::Full);
    if (read)
        *read = all;
    return true;
}

bool readImage(const QByteArray& image, ReadThrough* read)
{
    db::Connection connection;
    if (!connection.openImage(image) || !db::checkDatabase(connection))
        return false;
    db::Session session;
    // The session takes over the probed connection; the local one must not be used after this.
    session.connect(std::move(connection), QStringLiteral("image"), 1);
    ReadThrough all = readThrough(session, 1);
    // Language 1 has just been read, so a second pass is made if the first listed language is
    // another one. Names and UI texts are reloaded first because readThrough takes both from the
    // session. With language 2 listed first, the totals cover both passes.
    if (!session.languages().isEmpty() && session.languages().first().id != 1) {
        const qint16 language = session.languages().first().id;
        session.reloadNameList(language);
        session.reloadUiTexts(language);
        const ReadThrough more = readThrough(session, language);
        all.rows += more.rows;
        all.cards += more.cards;
        all.errors += more.errors;
    }
    if (read)
        *read = all;
    return true;
}

} // namespace testsupport
