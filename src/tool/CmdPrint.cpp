/*
 * Writes cards or a list of substance data from a database to a PDF file. runPrint checks the
 * options, then the output path, then the database, and collects the result in a print::PrintJob.
 * writePrintout hands that job to print::writePrintoutPdf and turns what comes back into a message
 * and an exit status. The job holds a pointer to the connection in runPrint, so the connection has
 * to stay alive until writePrintout returns.
 */
#include "tool/Commands.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "common/PdfFile.h"
#include "common/ProgressReporter.h"
#include "common/Settings.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "print/PageSetup.h"
#include "print/PrintJob.h"
#include "print/PrintState.h"
#include "print/RunComposer.h"
#include "search/SearchCriteria.h"
#include "search/SearchQuery.h"
#include "tool/CriteriaOptions.h"
#include "update/UpdateWorkflow.h"

#include <QCommandLineParser>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QTextStream>

#include <memory>

namespace tool {

namespace {

// usageFailure streams this text as it is and printUsageText decodes it as Latin-1; plain ASCII
// keeps the two the same.
const char* const printUsage
    = "usage: vantoris-tool print DATABASE --choice N [--order N] [--language N]\n"
      "                          [--name TEXT] [--un TEXT] [--label TEXT] [--hin TEXT] [--tavc TEXT] [--all]\n"
      "                          [--paper A4|A5|A6|Letter|Legal] [--landscape] [--footer] --pdf OUT.pdf\n"
      "  --choice 0  complete list of substance data\n"
      "           1  all cards, once per card code\n"
      "           2  the card of every substance\n"
      "           3  the cards of the substances matching the criteria, once per card code\n"
      "           4  the card of every substance matching the criteria\n"
      "  --order  0  by UN number (default), 1 by substance name (choices 0, 2 and 4)\n"
      "  Choices 3 and 4 need at least one criterion; --name counts as a list entry when it is a\n"
      "  name of the language. Pages are A4 portrait (or --paper, --landscape) with 15 mm margins.\n"
      "  --footer   each page says in its margin what it shows, its page number of the run and the\n"
      "             database date; a card's later pages say that they continue it\n"
      "  OUT.pdf must be a new name or a regular file, in a folder that exists; it is replaced only\n"
      "  when the printout is complete.\n"
      "exit status: 0 the PDF file was written; 1 nothing was written (the database cannot be\n"
      "  read, the selection is empty, or the printout failed); 2 usage error\n";

// Returns the exit code, so that a caller can report and leave in one statement. An empty message
// prints the usage alone.
int usageFailure(const QString& message)
{
    QTextStream err(stderr);
    if (!message.isEmpty())
        err << "vantoris-tool print: " << message << "\n";
    err << printUsage;
    return usageError;
}

// Both bounds are included: with 0 and 4, "4" gives 4 and "5" gives nothing. A text that is no
// whole number gives nothing too, so callers need one test and one message.
std::optional<int> wholeNumber(const QString& text, int low, int high)
{
    if (!common::isWholeNumber(text))
        return std::nullopt;
    const auto value = common::toInt32(common::numberAtStart(text));
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return *value;
}

// Builds the printout of `job` into `pdfPath`, page by page as the run goes; the exit status.
int writePrintout(const print::PrintJob& job, const QPageLayout& layout, const QString& pdfPath)
{
    QTextStream err(stderr);
    common::SilentProgress progress;
    // The cancel state lives outside this function, so it is cleared before the run begins.
    print::setPrintCancelled(false);
    int pages = 0;
    QString error;
    // A run can end without a file in two ways: the outcome says that there is nothing printable,
    // or the error text is filled. Both are tested before the page count is reported.
    const print::PrintOutcome outcome = print::writePrintoutPdf(job, layout, pdfPath, progress, &pages, &error);
    if (!outcome.printable()) {
        // The same words the program shows, on one line; no file is written.
        QString message = outcome.message();
        message.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        err << "vantoris-tool print: " << terminalText(message) << "\n";
        return 1;
    }
    if (!error.isEmpty()) {
        err << "vantoris-tool print: " << terminalText(error) << "\n";
        return 1;
    }
    QTextStream(stdout) << pages << " pages written to " << pdfPath << "\n";
    return 0;
}

} // namespace

QString printUsageText()
{
    return QString::fromLatin1(printUsage);
}

int runPrint(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    const QCommandLineOption choiceOption(QStringLiteral("choice"), QStringLiteral("what to print"),
                                          QStringLiteral("N"));
    const QCommandLineOption orderOption(QStringLiteral("order"), QStringLiteral("print order"), QStringLiteral("N"),
                                         QStringLiteral("0"));
    const CriteriaOptions criteriaOptions;
    const QCommandLineOption paperOption(QStringLiteral("paper"), QStringLiteral("paper size"),
                                         QStringLiteral("NAME"), QStringLiteral("A4"));
    const QCommandLineOption landscapeOption(QStringLiteral("landscape"), QStringLiteral("landscape pages"));
    const QCommandLineOption footerOption(QStringLiteral("footer"), QStringLiteral("running lines in the margins"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("output file"), QStringLiteral("OUT.pdf"));
    parser.addOptions({choiceOption, orderOption});
    criteriaOptions.addTo(parser);
    parser.addOptions({paperOption, landscapeOption, footerOption, pdfOption});
    // The parser skips its first entry as the program name, hence "print" in front of the real
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("print")} + args))
        return usageFailure(parser.errorText());
    if (parser.positionalArguments().size() != 1)
        return usageFailure(QStringLiteral("one database file expected"));
    // An empty --pdf value counts as missing, so no later step has to deal with an empty path.
    if (!parser.isSet(choiceOption) || !parser.isSet(pdfOption) || parser.value(pdfOption).isEmpty())
        return usageFailure(QStringLiteral("--choice and --pdf are required"));
    // The number is first held to 0 to 4 and then mapped to a choice; a failure of either step
    // leaves choice empty and gives the same message.
    const auto choiceNumber = wholeNumber(parser.value(choiceOption), 0, 4);
    const auto choice = choiceNumber ? print::printChoiceFromNumber(*choiceNumber) : std::nullopt;
    if (!choice)
        return usageFailure(QStringLiteral("--choice must be 0, 1, 2, 3 or 4"));
    // The keys are in lower case because the option's value is lowered before the lookup, so "A4"
    // and "a4" both match. An unknown name has to be refused with contains(), as value() would
    // silently return a default size for it.
    const QMap<QString, QPageSize::PageSizeId> papers{{QStringLiteral("a4"), QPageSize::A4},
                                                      {QStringLiteral("a5"), QPageSize::A5},
                                                      {QStringLiteral("a6"), QPageSize::A6},
                                                      {QStringLiteral("letter"), QPageSize::Letter},
                                                      {QStringLiteral("legal"), QPageSize::Legal}};
    const QString paper = parser.value(paperOption).toLower();
    if (!papers.contains(paper))
        return usageFailure(QStringLiteral("--paper must be A4, A5, A6, Letter or Legal"));
    // What the options do not set, such as the margins, comes from the default layout.
    QPageLayout layout = print::defaultPageLayout();
    layout.setPageSize(QPageSize(papers.value(paper)));
    layout.setOrientation(parser.isSet(landscapeOption) ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A value other than 0 or 1 is refused with every choice, even those whose order it does not
    // affect.
    const auto order = wholeNumber(parser.value(orderOption), 0, 1);
    if (!order)
        return usageFailure(QStringLiteral("--order must be 0 or 1"));

    QString languageError;
    const auto code = criteriaOptions.language(parser, &languageError);
    if (!code)
        return usageFailure(languageError);
    const qint16 language = *code;

    // These criteria are complete except for nameIsEntry, which needs the open connection and is
    // set further down. Testing for emptiness here reports a missing criterion before any file is
    // touched.
    search::SearchCriteria criteria = criteriaOptions.criteria(parser);
    if (print::usesLastSearch(*choice) && criteria.isEmpty())
        return usageFailure(QStringLiteral("choices 3 and 4 need at least one search criterion"));

    // A target that cannot take the file is refused before the database is even opened, rather
    // than after the run.
    const QString pdfPath = parser.value(pdfOption);
    QString refusal;
    if (!common::isReplaceableFile(pdfPath, &refusal)) {
        err << "vantoris-tool print: " << refusal << "; nothing written\n";
        return 1;
    }

    const QString databasePath = parser.positionalArguments().first();
    db::Connection connection;
    QString reason;
    // The connection is opened only when the check has passed. The reason comes from checkDatabase
    // alone, which is why it is tested for being empty before it is printed.
    if (!db::checkDatabase(databasePath, &reason)
        || !connection.open(databasePath, db::Connection::OpenMode::ReadOnly)) {
        err << "The database could not be opened!\n";
        if (!reason.isEmpty())
            err << "vantoris-tool print: " << terminalText(reason) << "\n";
        return 1;
    }
    // A wrong language is a usage error, but it can be recognised only once the database is open.
    // The default language is not tested.
    if (criteriaOptions.languageGiven(parser)) {
        if (const QString missing = missingLanguageMessage(connection, language); !missing.isEmpty())
            return usageFailure(missing);
    }
    // Has to be set before buildCondition below, which receives the criteria as they stand at that
    // moment.
    criteria.nameIsEntry = search::isNameEntry(connection, language, criteria.nameText);

    print::PrintJob job;
    // The job only borrows the connection, which stays owned by this function.
    job.connection = &connection;
    job.languageCode = language;
    job.choice = *choice;
    job.order = *order;
    // Criteria given with a choice that does not use the last search are left out of the job, so
    // they do not narrow the printout.
    if (!criteria.isEmpty() && print::usesLastSearch(*choice))
        job.lastSearch = search::buildCondition(criteria);
    // Declared at function level so that the composer outlives the writePrintout call that uses
    // job.compose.
    print::RunComposer composer(connection, language);
    job.compose = composer.compose();
    // The database date is looked up only when the footer is wanted, with the default date passed
    // along for a database that supplies none.
    job.runningLines = parser.isSet(footerOption);
    if (job.runningLines)
        job.databaseDate = update::connectedDatabaseDate(databasePath, common::defaultDatabaseDate());

    return writePrintout(job, layout, pdfPath);
}

} // namespace tool
