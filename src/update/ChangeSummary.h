#pragma once

#include "update/Importer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db
{
class Connection;
}

// What a new database changes compared with the one in use: the update shows it before anything is
// replaced, keeps it beside the backup, and `vantoris-tool diff` prints it for any two files.
namespace update
{

struct LanguageName {
    qint16 id = 0;
    QString name;
};

// What one database holds, in figures.
struct DatabaseFigures {
    QDate date; // the edition date: its date row, the default date when it has none
    qint64 substances = 0;
    qint64 cards = 0; // card codes with at least one sentence
    qint64 sentences = 0; // sentence references (one per sentence, whatever its languages)
    qint64 languages = 0;
    QList<LanguageName> displayable; // offered in the Language menu, by ID
    QList<qint16> withUiTexts; // the displayable ones that have UI texts
};

// Reads the figures of an open database; nullopt with the reason when it cannot be read.
std::optional<DatabaseFigures> readFigures(db::Connection& connection, QString* error);

// Why a database cannot serve a crew at all: it holds no substance, no language to show, or no UI
// texts for any language it shows. Empty when it can. The update refuses such a database, and
// `create` does not make one.
QString unusableReason(const DatabaseFigures& figures);

struct FieldChange {
    QString field; // "name", "HIN", "label", "class", "classification code", "packing group", "card code",
                   // "default"
    QString oldValue;
    QString newValue;
};

enum class ChangeKind { Added, Removed, Changed };

struct SubstanceChange {
    ChangeKind kind = ChangeKind::Changed;
    qint64 unNumber = 0;
    QString name; // in the summary's language; the old name for a removed substance
    QList<FieldChange> fields; // for a changed substance
};

struct CardChange {
    ChangeKind kind = ChangeKind::Changed;
    QString code;
};

// What the signature check of the data file found (set by the update; empty for a comparison of
// two databases).
struct SignatureNote {
    bool checked = false;
    bool trusted = false;
    QString text; // "Signed: ...", "Not signed", "Signed by an unknown key (...)"
};

struct ChangeSummary {
    DatabaseFigures before;
    DatabaseFigures after;
    qint16 language = 0; // the language of the names
    QList<SubstanceChange> substances; // added, removed, changed; each by UN number, then name
    QList<CardChange> cards; // added, removed, changed; each by code

    // The import of the new database (absent for a comparison of two files).
    bool imported = false;
    qint64 linesRead = 0;
    qint64 linesSkipped = 0;
    QList<ImportLogEntry> firstSkipped;

    SignatureNote signature;
    // Set by the update's gate: what needs a second look before the database is replaced.
    QStringList warnings;

    int count(ChangeKind kind) const;
    int cardCount(ChangeKind kind) const;
};

// Compares the database `after` with `before`, naming substances in `language` (0: the first
// language `after` shows). Both connections are only read. nullopt with the reason when either
// cannot be read.
std::optional<ChangeSummary> compareDatabases(
    db::Connection& before, db::Connection& after, qint16 language, QString* error);

// What needs a second look before a new database replaces the one in use: an edition that is not
// newer, one that removes more than removedShareWarningPercent of the substances or a language that
// was shown, and lines of the data file that were skipped.
QStringList gateWarnings(const ChangeSummary& summary);
constexpr int removedShareWarningPercent = 10;

// The date of a database as connecting a window to it reads it: its first date row, the default
// date when there is none; nullopt when the row holds no date or cannot be read.
std::optional<QDate> readDatabaseDate(db::Connection& connection);

// "dd-mm-yyyy", as a data file writes its date.
QString summaryDate(const QDate& date);

} // namespace update
