#include "card/HazardFacts.h"

#include "db/Connection.h"
#include "db/Session.h"
#include "db/UnNumber.h"

namespace card {

std::optional<HazardBand> readHazardBand(db::Connection& connection, int id, HinLanguage language, QString* error)
{
    db::Statement q =
        connection.prepare(QStringLiteral("select NumberValue, HIN, Label from Substances where ID = ?1 limit 1"));
    if (!q.isValid()) {
        if (error)
            *error = QStringLiteral("The substances cannot be read: %1").arg(connection.lastError());
        return std::nullopt;
    }
    q.bind(1, id);
    if (!q.next()) {
        if (error)
            *error = q.hasError() ? QStringLiteral("The substances cannot be read: %1").arg(q.lastError())
                                  : QStringLiteral("No substance has the identifier %1.").arg(id);
        return std::nullopt;
    }
    HazardBand band;
    band.unNumber = q.isNull(0) ? QString() : db::formatUnNumber(q.integer(0));
    band.hin = q.isNull(1) ? QString() : q.text(1).trimmed();
    band.label = q.isNull(2) ? QString() : q.text(2).trimmed();
    band.language = language;
    return band;
}

HinLanguage bandLanguage(db::Connection& connection, qint16 languageCode)
{
    QString name;
    db::Statement q = connection.prepare(QStringLiteral("select LanguageName from Languages where ID = ?1 limit 1"));
    if (q.isValid()) {
        q.bind(1, int(languageCode));
        if (q.next() && !q.isNull(0))
            name = q.text(0);
    }
    return hinLanguageForName(name);
}

HinLanguage bandLanguage(db::Session& session, qint16 languageCode)
{
    for (const db::LanguageEntry& entry : session.languages()) {
        if (entry.id == languageCode)
            return hinLanguageForName(entry.name);
    }
    return bandLanguage(session.connection(), languageCode);
}

} // namespace card
