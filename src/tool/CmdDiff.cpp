/*
 * Compares two databases and prints the summary of changes as text, TSV or JSON. Both files are
 * checked and opened read-only, in the order given, before compareDatabases sees them. Its result
 * goes to one of three formatters, and nothing is written to standard output until the comparison
 * has succeeded.
 */
#include "tool/Commands.h"
#include "tool/CriteriaOptions.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "update/ChangeSummary.h"
#include "update/ChangeSummaryFormat.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace tool
{

// diff OLD NEW [--language N] [--format text|tsv|json]: what NEW changes compared with OLD, as the
// update's summary shows it. Exit 0 whether or not anything changed, 1 when a file cannot be read,
// 2 on usage errors.
int runDiff(const QStringList& args)
{
    QTextStream err(stderr);
    const char* usage = "usage: vantoris-tool diff OLD NEW [--language N] [--format text|tsv|json]\n";
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const CriteriaOptions languageOption(CriteriaOptions::Kind::LanguageOnly);
    languageOption.addTo(parser);
    const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("text, tsv or json"),
        QStringLiteral("FORMAT"), QStringLiteral("text"));
    parser.addOption(formatOption);
    // The leading "diff" fills the place of the program name, which the parser skips. A wrong
    // number of files leaves errorText() empty, so the message below supplies its own wording.
    if (!parser.parse(QStringList { QStringLiteral("diff") } + args)
        || parser.positionalArguments().size() != 2) {
        err << "vantoris-tool diff: "
            << (parser.errorText().isEmpty() ? QStringLiteral("two database files expected")
                                             : parser.errorText())
            << "\n"
            << usage;
        return usageError;
    }
    const QString format = parser.value(formatOption);
    // The comparison is exact, so "TSV" is refused, whereas the card command lowers the case of
    // its format first.
    if (format != QLatin1String("text") && format != QLatin1String("tsv")
        && format != QLatin1String("json")) {
        err << "vantoris-tool diff: unknown format '" << format << "'\n" << usage;
        return usageError;
    }
    QString error;
    const auto language = languageOption.language(parser, &error);
    if (!language) {
        err << "vantoris-tool diff: " << error << "\n";
        return usageError;
    }

    // Index 0 is OLD and index 1 is NEW; swapping them would turn the direction of the comparison
    // round.
    db::Connection connections[2];
    for (int i = 0; i < 2; ++i) {
        const QString path = parser.positionalArguments().at(i);
        QString reason;
        // The file is opened only after it has passed the check, and the second file is not
        // touched when the first one fails.
        if (!db::checkDatabase(path, &reason)
            || !connections[i].open(path, db::Connection::OpenMode::ReadOnly)) {
            // An empty reason points to open() as the step that failed, so the text then comes
            // from the connection.
            err << "vantoris-tool diff: '" << QDir::toNativeSeparators(path)
                << "' could not be opened: " << (reason.isEmpty() ? connections[i].lastError() : reason)
                << "\n";
            return 1;
        }
    }
    // The error string that served the language option is used again here; that is sound because a
    // language error has already returned.
    const auto summary = update::compareDatabases(connections[0], connections[1], *language, &error);
    if (!summary) {
        err << "vantoris-tool diff: " << db::unreadableDatabaseMessage(error) << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    if (format == QLatin1String("tsv"))
        out << update::summaryTsv(*summary);
    else if (format == QLatin1String("json"))
        out << QString::fromUtf8(update::summaryJson(*summary));
    else
        out << update::summaryText(*summary);
    // Finding no differences also ends here with 0. The stream writes out what it still buffers
    // when it is destroyed on return.
    return 0;
}

} // namespace tool
