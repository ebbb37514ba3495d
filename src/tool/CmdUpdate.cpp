#include "tool/Commands.h"
#include "tool/ToolPrompter.h"

#include "app/DatabaseLocation.h"
#include "app/DateText.h"
#include "db/DatabaseChecks.h"
#include "update/ChangeSummaryFormat.h"
#include "update/UpdateWorkflow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace tool {

namespace {

// What the tool does at the gate.
struct GateChoice {
    bool acceptWarnings = false; // replace even when the summary warns
    bool dryRun = false;         // print the summary, replace nothing
};

// What became of the gate's summary.
enum class GateOutcome { NotReached, Accepted, HeldByWarnings, DryRun };

// The update of the program's window, on the terminal: status texts and messages on stderr, no
// Stop button, the questions answered by --yes, the gate's summary on stdout.
class ToolUpdateHost : public update::UpdateHost
{
public:
    ToolUpdateHost(const QString& dataFile, bool answerYes, GateChoice gate)
        : m_dataFile(dataFile), m_prompter(answerYes, true), m_gate(gate)
    {
    }

    bool reportProgress(const QString& text) override
    {
        // The import polls every few lines: a terminal needs its count a few times a second, not
        // thousands of lines.
        if (text.startsWith(QLatin1String("Importing data, line "))) {
            if (m_lastLineShown.isValid() && m_lastLineShown.elapsed() < 100)
                return false;
            m_lastLineShown.start();
        }
        return m_prompter.reportProgress(text);
    }
    Prompter& prompter() override { return m_prompter; }
    QString chooseDataFile() override { return m_dataFile; }
    // No window holds the file; connecting only reads its date, as the window does.
    void connectDatabase(const QString& path) override
    {
        setDatabaseDate(update::connectedDatabaseDate(path, databaseDate()));
    }
    QDate currentDatabaseDate() const override { return databaseDate(); }

    bool confirmChanges(const update::ChangeSummary& summary) override
    {
        QTextStream(stdout) << update::summaryText(summary);
        const bool goesAhead = summary.warnings.isEmpty() || m_gate.acceptWarnings;
        m_outcome = !goesAhead ? GateOutcome::HeldByWarnings : m_gate.dryRun ? GateOutcome::DryRun : GateOutcome::Accepted;
        return m_outcome == GateOutcome::Accepted;
    }

    GateOutcome outcome() const { return m_outcome; }

private:
    QString m_dataFile;
    ToolPrompter m_prompter;
    GateChoice m_gate;
    GateOutcome m_outcome = GateOutcome::NotReached;
    QElapsedTimer m_lastLineShown;
};

const char* usageText = "usage: vantoris-tool update DATAFILE [--folder DIR] [--yes] [--accept-warnings] [--dry-run]\n";

int usageFailure(const QString& text)
{
    QTextStream(stderr) << "vantoris-tool update: " << text << "\n" << usageText;
    return usageError;
}

} // namespace

int runUpdate(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Folder of Vantori.mdb (default: the database the "
                                                         "program opens, see locate)."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption yesOption(QStringLiteral("yes"), QStringLiteral("Answer Yes to the date question."));
    const QCommandLineOption acceptOption(QStringLiteral("accept-warnings"),
                                          QStringLiteral("Replace the database even when the summary warns."));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          QStringLiteral("Run up to the summary and replace nothing."));
    parser.addOptions({folderOption, yesOption, acceptOption, dryRunOption});
    parser.addPositionalArgument(QStringLiteral("DATAFILE"), QStringLiteral("The data file to import."));
    if (!parser.parse(QStringList{QStringLiteral("update")} + args))
        return usageFailure(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usageFailure(QStringLiteral("only one data file may be given"));
    if (positional.isEmpty())
        return usageFailure(QStringLiteral("no data file given"));
    const QFileInfo dataFile(positional.first());
    if (dataFile.isDir()) {
        QTextStream(stderr) << "vantoris-tool update: '" << positional.first() << "' is a folder, not a data file\n";
        return 1;
    }
    if (!dataFile.isFile())
        return usageFailure(QStringLiteral("the data file '%1' does not exist").arg(positional.first()));
    const QString dataFilePath = QDir::toNativeSeparators(dataFile.absoluteFilePath());
    update::UpdateFiles files;
    if (parser.isSet(folderOption))
        files.folder = parser.value(folderOption);
    else {
        const app::DatabaseSearch search = app::databaseSearch();
        files = app::updateFiles(app::startupDatabase(search), search);
    }
    if (!QFileInfo(files.folder).isDir())
        return usageFailure(QStringLiteral("the folder '%1' does not exist").arg(files.folder));
    const QString database =
        files.source.isEmpty() ? QDir(files.folder).filePath(db::databaseFileName()) : files.source;
    if (!files.source.isEmpty() && QFileInfo(files.source).dir() != QDir(files.folder))
        QTextStream(stderr) << "vantoris-tool update: " << files.source << " is left as it is; the new database goes to "
                            << files.folder << "\n";

    ToolUpdateHost host(dataFilePath, parser.isSet(yesOption),
                        GateChoice{parser.isSet(acceptOption), parser.isSet(dryRunOption)});
    // As at start-up: the default date until the database supplies its own.
    setDatabaseDate(defaultDatabaseDate());
    host.connectDatabase(database);
    if (!update::replaceDatabase(host, files)) {
        QTextStream err(stderr);
        switch (host.outcome()) {
        case GateOutcome::DryRun:
            err << "vantoris-tool update: dry run; the database was not replaced\n";
            return 0;
        case GateOutcome::HeldByWarnings:
            err << "vantoris-tool update: the summary has warnings; the database was not replaced (replace it "
                   "anyway with --accept-warnings)\n";
            return 1;
        case GateOutcome::NotReached:
        case GateOutcome::Accepted:
            break;
        }
        return 1;
    }
    host.prompter().showMessage(QStringLiteral("Database updated succesfully!\r\nNew database date: ")
                                    + formatShortDate(databaseDate()),
                                MessageIcon::None);
    return 0;
}

} // namespace tool
