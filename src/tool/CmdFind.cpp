/*
 * Searches a database for one free text and prints the matching rows. The command line is checked
 * in full first, then the database file is checked and opened read-only, and an index is built
 * from the connection before the query runs against it. Rows go through writeResultTable, while
 * messages and the closing status line go to stderr. The exit code is 0 when rows were found, 1
 * when none were or the database could not be used, and usageError for a wrong command line.
 */
#include "tool/Commands.h"

#include "common/NumberText.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "search/QuickFindIndex.h"
#include "tool/CriteriaOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tool {

int runFind(const QStringList& args)
{
    QTextStream err(stderr);
    auto usage = [&err](const QString& message) {
        err << "vantoris-tool find: " << message << "\n"
            << "usage: vantoris-tool find DATABASE TEXT [--language N] [--limit N]\n";
        return usageError;
    };
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("UN number, name, HIN, orange plate..."));
    const CriteriaOptions criteriaOptions(CriteriaOptions::Kind::LanguageOnly);
    criteriaOptions.addTo(parser);
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("most rows shown (0: all)"),
                                         QStringLiteral("N"), QStringLiteral("50"));
    parser.addOption(limitOption);
    // QCommandLineParser takes the first entry for the program name, so "find" stands in front;
    // without it DATABASE would be swallowed.
    if (!parser.parse(QStringList{QStringLiteral("find")} + args))
        return usage(parser.errorText());
    if (parser.positionalArguments().size() != 2)
        return usage(QStringLiteral("a database file and a text expected"));
    const QString limitText = parser.value(limitOption);
    // A text that is no whole number leaves limit empty, so the one test below covers it together
    // with a negative value.
    const auto limit = common::isWholeNumber(limitText) ? common::toInt32(common::numberAtStart(limitText)) : std::nullopt;
    if (!limit || *limit < 0)
        return usage(QStringLiteral("--limit must be a whole number, 0 or more"));
    QString error;
    const auto language = criteriaOptions.language(parser, &error);
    if (!language)
        return usage(error);

    const QString databasePath = parser.positionalArguments().first();
    db::Connection connection;
    QString reason;
    if (!db::checkDatabase(databasePath, &reason)) {
        err << "The database could not be opened!\n" << "vantoris-tool find: " << reason << "\n";
        return 1;
    }
    if (!connection.open(databasePath, db::Connection::OpenMode::ReadOnly)) {
        err << "The database could not be opened!\n" << "vantoris-tool find: " << connection.lastError() << "\n";
        return 1;
    }
    // Only a language named on the command line is looked up in the database; the default one goes
    // on without this test.
    if (criteriaOptions.languageGiven(parser)) {
        if (const QString missing = missingLanguageMessage(connection, *language); !missing.isEmpty())
            return usage(missing);
    }
    search::QuickFindIndex index;
    if (!index.build(connection)) {
        err << "vantoris-tool find: " << terminalText(index.error()) << "\n";
        return 1;
    }
    const search::SearchResult result =
        search::quickFind(index, parser.positionalArguments().at(1), *language, *limit);
    writeResultTable(result);
    err << search::statusText(result.count) << "\n";
    return result.count > 0 ? 0 : 1;
}

} // namespace tool
