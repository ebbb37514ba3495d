#include "tool/Commands.h"

#include "app/NumberText.h"
#include "app/Settings.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "search/SearchQuery.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tool {

namespace {

// A cell on one line of tab-separated text: tabs and line breaks inside it become blanks.
QString cellText(QString text)
{
    for (QChar& ch : text) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            ch = QLatin1Char(' ');
    }
    return text;
}

} // namespace

int runSearch(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("language code"),
                                            QStringLiteral("N"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("substance name"),
                                        QStringLiteral("TEXT"));
    const QCommandLineOption unOption(QStringLiteral("un"), QStringLiteral("UN number"), QStringLiteral("TEXT"));
    const QCommandLineOption labelOption(QStringLiteral("label"), QStringLiteral("ADR label"), QStringLiteral("TEXT"));
    const QCommandLineOption hinOption(QStringLiteral("hin"), QStringLiteral("HIN"), QStringLiteral("TEXT"));
    const QCommandLineOption tavcOption(QStringLiteral("tavc"), QStringLiteral("card code"), QStringLiteral("TEXT"));
    const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("match all criteria"));
    parser.addOptions({languageOption, nameOption, unOption, labelOption, hinOption, tavcOption, allOption});
    if (!parser.parse(QStringList{QStringLiteral("search")} + args) || parser.positionalArguments().size() != 1) {
        err << "vantoris-tool search: "
            << (parser.errorText().isEmpty() ? QStringLiteral("one database file expected") : parser.errorText())
            << "\n";
        return usageError;
    }
    const QString databasePath = parser.positionalArguments().first();

    settings::loadSettings();
    qint16 language = settings::currentLanguage();
    if (parser.isSet(languageOption)) {
        const QString text = parser.value(languageOption);
        const auto code = isWholeNumber(text) ? toInt16(numberAtStart(text)) : std::nullopt;
        if (!code) {
            err << "vantoris-tool search: the language must be a whole number from -32768 to 32767\n";
            return usageError;
        }
        language = *code;
    }

    QString reason;
    if (!db::checkDatabase(databasePath, &reason)) {
        err << "The database could not be opened!\n" << "vantoris-tool search: " << reason << "\n";
        return 1;
    }
    db::Connection connection;
    if (!connection.open(databasePath, db::Connection::OpenMode::ReadOnly)) {
        err << "The database could not be opened!\n";
        return 1;
    }

    search::SearchCriteria criteria;
    criteria.nameText = parser.value(nameOption);
    criteria.nameIsEntry = search::isNameEntry(connection, language, criteria.nameText);
    criteria.unNumber = parser.value(unOption);
    criteria.adrLabel = parser.value(labelOption);
    criteria.hin = parser.value(hinOption);
    criteria.tavc = parser.value(tavcOption);
    criteria.matchAll = parser.isSet(allOption);
    if (criteria.isEmpty()) {
        err << "Please select at least one search criteria\n";
        return 1;
    }

    const search::SearchResult result =
        search::runSearch(connection, criteria, language, search::defaultColumnOrder());
    if (!result.error.isEmpty())
        err << "vantoris-tool search: " << result.error << "\n";
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << result.titles.join(QLatin1Char('\t')) << "\n";
    for (const QStringList& row : result.rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << cellText(cell);
        out << cells.join(QLatin1Char('\t')) << "\n";
    }
    out.flush();
    err << search::statusText(result.count) << "\n";
    // A search that failed (stopped by --timeout, a damaged file) found nothing: not a success.
    return result.error.isEmpty() ? 0 : 1;
}

} // namespace tool
