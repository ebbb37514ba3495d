/*
 * Searches a database by the criteria given as options and prints the rows found. Options and
 * language are checked before the database is opened read-only, and the criteria are completed
 * with the connection's help before the search runs. Rows go through writeResultTable, messages
 * and the closing status line to stderr.
 */
#include "tool/Commands.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "search/SearchQuery.h"
#include "tool/CriteriaOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tool {

int runSearch(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    const CriteriaOptions criteriaOptions;
    criteriaOptions.addTo(parser);
    // The parser takes "search" for the program name. Both failures share this branch: errorText()
    // is empty when parsing succeeded, and then the number of positional arguments must be what is
    // wrong.
    if (!parser.parse(QStringList{QStringLiteral("search")} + args) || parser.positionalArguments().size() != 1) {
        err << "vantoris-tool search: "
            << (parser.errorText().isEmpty() ? QStringLiteral("one database file expected") : parser.errorText())
            << "\n";
        return usageError;
    }
    const QString databasePath = parser.positionalArguments().first();

    QString error;
    const auto code = criteriaOptions.language(parser, &error);
    if (!code) {
        err << "vantoris-tool search: " << error << "\n";
        return usageError;
    }
    const qint16 language = *code;

    QString reason;
    if (!db::checkDatabase(databasePath, &reason)) {
        err << "The database could not be opened!\n" << "vantoris-tool search: " << terminalText(reason) << "\n";
        return 1;
    }
    db::Connection connection;
    if (!connection.open(databasePath, db::Connection::OpenMode::ReadOnly)) {
        err << "The database could not be opened!\n" << "vantoris-tool search: " << connection.lastError() << "\n";
        return 1;
    }

    // Needs the open connection, so this usage error comes later than the others; a default
    // language is not looked up.
    if (criteriaOptions.languageGiven(parser)) {
        if (const QString missing = missingLanguageMessage(connection, language); !missing.isEmpty()) {
            err << "vantoris-tool search: " << missing << "\n";
            return usageError;
        }
    }

    search::SearchCriteria criteria = criteriaOptions.criteria(parser);
    // Whether the name is an entry depends on the language and the database, so it is settled here
    // and has to precede runSearch.
    criteria.nameIsEntry = search::isNameEntry(connection, language, criteria.nameText);
    // Having no criterion ends in 1 here, not in usageError as the mistakes above do.
    if (criteria.isEmpty()) {
        err << "Please select at least one search criteria\n";
        return 1;
    }

    const search::SearchResult result =
        search::runSearch(connection, criteria, language, search::defaultColumnOrder());
    // Tested before the count, which alone could not tell a failed search from one without rows.
    if (!result.error.isEmpty()) {
        // Not "No Records found": the substance may well be there.
        err << terminalText(db::unreadableDatabaseMessage(result.error)) << "\n";
        return 1;
    }
    writeResultTable(result);
    err << search::statusText(result.count) << "\n";
    // As find: 0 when rows were found, 1 when none were ("No Records found" says so, where a
    // failure gives its reason).
    return result.count > 0 ? 0 : 1;
}

} // namespace tool
