/*
 * Reads the hazard facts of substances from the database, for display and for checking. One path
 * loads a single substance into a HazardBand, with the language of its meaning found separately
 * from a language code. The other goes through all substances and collects a problem for each HIN
 * or label code that the band's own rules do not fully accept. Read failures come back as an empty
 * optional, with a text only if the caller passed an error pointer.
 */
#include "card/HazardFacts.h"

#include "card/AdrLabels.h"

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
    // A false next() means either no row or a failed read; hasError() tells them apart for the
    // message.
    if (!q.next()) {
        if (error)
            *error = q.hasError() ? QStringLiteral("The substances cannot be read: %1").arg(q.lastError())
                                  : QStringLiteral("No substance has the identifier %1.").arg(id);
        return std::nullopt;
    }
    HazardBand band;
    // A null number becomes an empty text, so it is not formatted as if it were a number.
    band.unNumber = q.isNull(0) ? QString() : db::formatUnNumber(q.integer(0));
    band.hin = q.isNull(1) ? QString() : q.text(1).trimmed();
    band.label = q.isNull(2) ? QString() : q.text(2).trimmed();
    band.language = language;
    return band;
}

// A failed query, a missing row and a null name are not reported: each leaves the name empty, and
// hinLanguageForName picks the language from that.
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
    // Reached only when the session's list lacks the code, so a listed language costs no query
    // here.
    return bandLanguage(session.connection(), languageCode);
}

QString hinFault(const QString& hin)
{
    switch (hinStatus(hin)) {
    case HinStatus::Invalid:
        return QStringLiteral("not a hazard identification number");
    case HinStatus::Composed:
        return QStringLiteral("not in the ADR list: meaning composed from its digits");
    case HinStatus::Empty:
    // An empty HIN counts as no fault, just like a listed one.
    case HinStatus::Listed:
        break;
    }
    return {};
}

QStringList labelFaults(const QString& label)
{
    QStringList faults;
    for (const QString& code : unknownLabelCodes(label))
        faults.append(QStringLiteral("no placard is drawn for label code \"%1\"").arg(code));
    return faults;
}

std::optional<QList<HazardProblem>> hazardProblems(db::Connection& connection, QString* error)
{
    // The name comes from a subquery rather than a join, so a substance without any title still
    // gets checked, with a null name. The lowest language code that has a title wins.
    db::Statement q = connection.prepare(QStringLiteral(
        "select s.NumberValue, s.HIN, s.Label, (select t.TitleName from Titles t where t.TitleRef = s.TitleRef "
        "and t.TitleName is not null order by t.LanguageCode limit 1) from Substances s "
        "order by s.NumberValue, s.ID"));
    if (!q.isValid()) {
        if (error)
            *error = QStringLiteral("The substances cannot be read: %1").arg(connection.lastError());
        return std::nullopt;
    }
    QList<HazardProblem> problems;
    while (q.next()) {
        const QString un = q.isNull(0) ? QString() : db::formatUnNumber(q.integer(0));
        const QString hin = q.isNull(1) ? QString() : q.text(1);
        const QString label = q.isNull(2) ? QString() : q.text(2);
        const QString name = q.isNull(3) ? QString() : q.text(3);
        // The faults are independent, so one substance can add several entries: an invalid HIN and
        // two label codes without a placard make three. The value is reported untrimmed, as
        // stored.
        if (const QString fault = hinFault(hin); !fault.isEmpty())
            problems.append({un, name, QStringLiteral("HIN"), hin, fault});
        for (const QString& fault : labelFaults(label))
            problems.append({un, name, QStringLiteral("Label"), label, fault});
    }
    // The loop also ends when a read fails. The problems gathered so far are then dropped, so a
    // partial list is not taken for a complete check.
    if (q.hasError()) {
        if (error)
            *error = QStringLiteral("The substances cannot be read: %1").arg(q.lastError());
        return std::nullopt;
    }
    return problems;
}

} // namespace card
