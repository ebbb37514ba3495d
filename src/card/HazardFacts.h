#pragma once

#include "card/HazardPainter.h"

#include <QList>

#include <optional>

namespace db {
class Connection;
class Session;
}

namespace card {

// The band of substance `id`: its HIN, UN number (four digits) and ADR label, none of which depends
// on the language; the meaning in `language`. Empty when no substance has that identifier or the
// database cannot be read (with a description in `error`).
std::optional<HazardBand> readHazardBand(db::Connection& connection, int id, HinLanguage language,
                                         QString* error = nullptr);

// The language of the meanings for the database language `languageCode`, by its name in the
// Languages table (see hinLanguageForName); the system's language when it has none.
HinLanguage bandLanguage(db::Connection& connection, qint16 languageCode);
// The same for the session's database: a language of its Language menu needs no query.
HinLanguage bandLanguage(db::Session& session, qint16 languageCode);

// What the hazard check finds wrong in one substance's HIN, by the same rules as the band: empty
// when it is a number of the ADR list or empty; else "not a hazard identification number" or "not in
// the ADR list: meaning composed from its digits".
QString hinFault(const QString& hin);
// One reason per code of `label` that no placard is drawn for ("no placard is drawn for label code
// "7Q"").
QStringList labelFaults(const QString& label);

// One fault of a substance's hazard facts, as `vantoris-tool check --hazards` lists it.
struct HazardProblem {
    QString unNumber; // four digits
    QString name;     // the substance's name in the first language that gives one
    QString field;    // "HIN" or "Label"
    QString value;    // as stored
    QString reason;
};
// Every fault of every substance, in the order of UN number and identifier. Empty, with a
// description in `error`, when the substances cannot be read.
std::optional<QList<HazardProblem>> hazardProblems(db::Connection& connection, QString* error = nullptr);

} // namespace card
