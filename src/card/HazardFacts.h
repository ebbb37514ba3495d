#pragma once

#include "card/HazardPainter.h"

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

} // namespace card
