/*
 * Replaces the database with one imported from a data file, or only reports whether a newer
 * edition is published. runUpdate turns the options into paths, an address and keys; with --check
 * it ends in checkForNewEdition, otherwise it passes a ToolUpdateHost to update::replaceDatabase.
 * The workflow calls back into the host for progress, questions, policy and the decision at the
 * summary, and the host records how that went. When the replacement did not take place, runUpdate
 * picks the exit code from that record.
 */
#include "tool/Commands.h"
#include "tool/ToolPrompter.h"

#include "common/DateText.h"
#include "db/DatabaseChecks.h"
#include "update/ChangeSummaryFormat.h"
#include "update/DataDownload.h"
#include "update/DatabaseLocation.h"
#include "update/UpdateWorkflow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace tool {

namespace {

// Exit code of `update --check` and `update --from` when there is nothing newer.
constexpr int databaseCurrent = 3;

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
    ToolUpdateHost(const QString& dataFile, bool answerYes, GateChoice gate, QList<update::PublicKey> keys)
        : m_dataFile(dataFile), m_prompter(answerYes, true), m_gate(gate), m_keys(std::move(keys))
    {
    }

    // Only texts with the two beginnings below are thinned out; others reach the prompter each
    // time. A text held back returns false without asking the prompter.
    bool reportProgress(const QString& text) override
    {
        // The import and the download poll often: a terminal needs their count a few times a
        // second, and a text once.
        if (text.startsWith(QLatin1String("Importing data, line ")) || text.startsWith(QLatin1String("Downloading data file:"))) {
            // With new counts at 0, 40 and 120 ms, the first is shown because the timer has not
            // started, the second is dropped at 40 ms, and the third is shown and restarts the
            // timer. An unchanged text is dropped however long ago it was shown.
            if (text == m_lastText || (m_lastLineShown.isValid() && m_lastLineShown.elapsed() < 100))
                return false;
            m_lastLineShown.start();
        }
        m_lastText = text;
        return m_prompter.reportProgress(text);
    }
    common::Prompter& prompter() override { return m_prompter; }
    // Empty when the data comes from an address; files.dataAddress then names the source.
    QString chooseDataFile() override { return m_dataFile; }
    // No window holds the file; connecting only reads its date, as the window does.
    void connectDatabase(const QString& path) override
    {
        // The date held so far is passed as the fallback, so it is kept when the file supplies
        // none.
        m_databaseDate = update::connectedDatabaseDate(path, m_databaseDate);
    }
    QDate currentDatabaseDate() const override { return m_databaseDate; }

    bool confirmChanges(const update::ChangeSummary& summary) override
    {
        // Printed before the decision, so the summary also appears for a dry run and when warnings
        // hold the update back.
        QTextStream(stdout) << update::summaryText(summary);
        const bool goesAhead = summary.warnings.isEmpty() || m_gate.acceptWarnings;
        // Warnings are weighed before the dry run. With --dry-run and warnings but no
        // --accept-warnings the outcome is HeldByWarnings and the exit code 1, so a dry run ends
        // in 0 only where a real run would have been accepted.
        m_outcome = !goesAhead ? GateOutcome::HeldByWarnings : m_gate.dryRun ? GateOutcome::DryRun : GateOutcome::Accepted;
        return m_outcome == GateOutcome::Accepted;
    }

    update::UpdatePolicy updatePolicy() const override
    {
        // Loaded afresh at each call. Problems with keys in the settings are reported but do not
        // stop the update.
        update::UpdatePolicy policy = update::loadUpdatePolicy();
        for (const QString& problem : policy.keyProblems)
            QTextStream(stderr) << "vantoris-tool update: TrustedKeys: " << problem << "\n";
        // Keys from the command line are added to those of the settings and replace none; one
        // already present is not added twice.
        for (const update::PublicKey& key : m_keys) {
            if (!policy.trustedKeys.contains(key))
                policy.trustedKeys.append(key);
        }
        return policy;
    }

    void dataFileUnchanged(const QString& address) override
    {
        // Remembered because runUpdate ends in databaseCurrent for this case, not in the general
        // failure code.
        m_unchanged = true;
        QTextStream(stderr) << "vantoris-tool update: the data file at " << address
                            << " has not changed since the last update; the database is current\n";
    }

    // Meaningful once replaceDatabase has returned; NotReached then means that confirmChanges was
    // never called.
    GateOutcome outcome() const { return m_outcome; }
    bool unchanged() const { return m_unchanged; }

private:
    QString m_dataFile;
    ToolPrompter m_prompter;
    GateChoice m_gate;
    QList<update::PublicKey> m_keys;
    GateOutcome m_outcome = GateOutcome::NotReached;
    bool m_unchanged = false;
    // Invalid until the first import or download count is shown, which lets that one through at
    // once.
    QElapsedTimer m_lastLineShown;
    // The last text passed to the prompter; one that was held back is not stored here.
    QString m_lastText;
    // As at start-up: the default date until the database supplies its own.
    QDate m_databaseDate = common::defaultDatabaseDate();
};

const char* usageText = "usage: vantoris-tool update DATAFILE [--folder DIR] [--yes] [--accept-warnings] [--dry-run] "
                        "[--key KEY]...\n"
                        "       vantoris-tool update --from ADDRESS [the same options]\n"
                        "       vantoris-tool update --check [--from ADDRESS] [--folder DIR]\n";

// Returns usageError so that the caller can report and leave in one statement.
int usageFailure(const QString& text)
{
    QTextStream(stderr) << "vantoris-tool update: " << text << "\n" << usageText;
    return usageError;
}

// --check: whether the publisher has a newer edition than the database in use. Exit 0 when it has,
// 3 when the database is current, 1 when it cannot be told.
int checkForNewEdition(const QString& address, const QString& database)
{
    // The default date stands in when the database supplies none, so the comparison has a date in
    // either case.
    const QDate current = update::connectedDatabaseDate(database, common::defaultDatabaseDate());
    update::DownloadOptions options;
    options.previous = update::loadDownloadValidators(address);
    common::SilentProgress quiet;
    const update::EditionCheck check = update::checkEdition(address, current, quiet, options);
    QTextStream out(stdout);
    out << "Database in use: " << update::summaryDate(current) << " (" << QDir::toNativeSeparators(database) << ")\n";
    if (check.outcome == update::EditionCheck::Outcome::Failed) {
        // Written out first, so that the line about the database in use comes before the error
        // where both streams share a terminal.
        out.flush();
        QTextStream(stderr) << "vantoris-tool update: cannot check " << address << ": " << check.error << "\n";
        return 1;
    }
    out << "Published edition: " << update::summaryDate(check.edition) << " (" << address << ")\n";
    if (check.outcome == update::EditionCheck::Outcome::Newer) {
        out << "A newer edition is published.\n";
        return 0;
    }
    out << "The database is current.\n";
    return databaseCurrent;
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
    const QCommandLineOption keyOption(QStringLiteral("key"),
                                       QStringLiteral("A minisign public key (RW...) to trust besides the settings'."),
                                       QStringLiteral("KEY"));
    const QCommandLineOption fromOption(QStringLiteral("from"),
                                        QStringLiteral("Download the data file from this http(s) address, or take the "
                                                       "newest one in this folder."),
                                        QStringLiteral("ADDRESS"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Only look whether a newer edition is published."));
    parser.addOptions({folderOption, yesOption, acceptOption, dryRunOption, keyOption, fromOption, checkOption});
    parser.addPositionalArgument(QStringLiteral("DATAFILE"), QStringLiteral("The data file to import."));
    if (!parser.parse(QStringList{QStringLiteral("update")} + args))
        return usageFailure(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    // --check counts as well, because without --from it takes the address from the settings and
    // needs no data file.
    const bool fromAddress = parser.isSet(fromOption) || parser.isSet(checkOption);
    if (positional.size() > 1)
        return usageFailure(QStringLiteral("only one data file may be given"));
    if (positional.isEmpty() && !fromAddress)
        return usageFailure(QStringLiteral("no data file given"));
    if (!positional.isEmpty() && fromAddress)
        return usageFailure(QStringLiteral("a data file and --from or --check exclude each other"));
    // Keys are parsed before any file is looked at, and the first unreadable one ends the run;
    // none is skipped silently.
    QList<update::PublicKey> keys;
    for (const QString& text : parser.values(keyOption)) {
        QString error;
        const auto key = update::parsePublicKey(text, &error);
        if (!key)
            return usageFailure(error);
        keys.append(*key);
    }

    QString dataFilePath;
    if (!positional.isEmpty()) {
        const QFileInfo dataFile(positional.first());
        // A folder is reported by itself and ends in 1, while a path that leads to no file is a
        // usage error.
        if (dataFile.isDir()) {
            QTextStream(stderr) << "vantoris-tool update: '" << positional.first() << "' is a folder, not a data file\n";
            return 1;
        }
        if (!dataFile.isFile())
            return usageFailure(QStringLiteral("the data file '%1' does not exist").arg(positional.first()));
        dataFilePath = QDir::toNativeSeparators(dataFile.absoluteFilePath());
    }
    // The folder is where the new database goes and the source is the database now in use.
    // --folder sets only the folder; otherwise both come from the start-up search.
    update::UpdateFiles files;
    if (parser.isSet(folderOption))
        files.folder = parser.value(folderOption);
    else {
        const app::DatabaseSearch search = app::databaseSearch();
        files = app::updateFiles(app::startupDatabase(search), search);
    }
    if (!QFileInfo(files.folder).isDir())
        return usageFailure(QStringLiteral("the folder '%1' does not exist").arg(files.folder));
    // Without a source, the database in use is taken to be the one with the standard file name in
    // the target folder.
    const QString database =
        files.source.isEmpty() ? QDir(files.folder).filePath(db::databaseFileName()) : files.source;
    if (fromAddress) {
        // The settings supply the address only for --check without --from.
        files.dataAddress =
            parser.isSet(fromOption) ? parser.value(fromOption) : update::loadUpdatePolicy().dataFileAddress;
        if (!update::isDownloadAddress(files.dataAddress) && update::addressFolder(files.dataAddress).isEmpty())
            return usageFailure(
                QStringLiteral("'%1' is neither an http(s) address nor an existing folder").arg(files.dataAddress));
    }
    // Leaves before a host exists, so --check cannot reach the code that replaces the database.
    if (parser.isSet(checkOption))
        return checkForNewEdition(files.dataAddress, database);
    // Folders are compared as QDir objects and not as text, so two spellings of the same existing
    // folder do not cause the notice.
    if (!files.source.isEmpty() && QFileInfo(files.source).dir() != QDir(files.folder))
        QTextStream(stderr) << "vantoris-tool update: " << files.source << " is left as it is; the new database goes to "
                            << files.folder << "\n";

    // Both members of GateChoice are bool, so swapping these values would compile and exchange the
    // two options.
    ToolUpdateHost host(dataFilePath, parser.isSet(yesOption),
                        GateChoice{parser.isSet(acceptOption), parser.isSet(dryRunOption)}, keys);
    // Comes before replaceDatabase so that the host can answer with the present database's date
    // instead of the default.
    host.connectDatabase(database);
    if (!update::replaceDatabase(host, files)) {
        QTextStream err(stderr);
        // Asked ahead of the gate's outcome, which has no value for an unchanged data file.
        if (host.unchanged())
            return databaseCurrent;
        switch (host.outcome()) {
        case GateOutcome::DryRun:
            err << "vantoris-tool update: dry run; the database was not replaced\n";
            return 0;
        case GateOutcome::HeldByWarnings:
            err << "vantoris-tool update: the summary has warnings; the database was not replaced (replace it "
                   "anyway with --accept-warnings)\n";
            return 1;
        // The update failed before the gate or after it was passed; both end in 1. Listing all
        // values without a default lets a compiler warn when one is added.
        case GateOutcome::NotReached:
        case GateOutcome::Accepted:
            break;
        }
        return 1;
    }
    // The date shown is the one left by the latest connectDatabase call, so it is the new one only
    // if the workflow reconnected after replacing the file.
    host.prompter().showMessage(QStringLiteral("Database updated succesfully!\r\nNew database date: ")
                                    + common::formatShortDate(host.currentDatabaseDate()),
                                common::MessageIcon::None);
    return 0;
}

} // namespace tool
