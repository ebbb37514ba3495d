#include "tool/Commands.h"
#include "tool/ToolPrompter.h"

#include "update/DatabaseLocation.h"
#include "common/DateText.h"
#include "db/DatabaseChecks.h"
#include "update/UpdateWorkflow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace tool {

namespace {

// The update of the program's window, on the terminal: status texts and messages on stderr, no
// Stop button, the questions answered by --yes.
class ToolUpdateHost : public update::UpdateHost
{
public:
    ToolUpdateHost(const QString& dataFile, bool answerYes) : m_dataFile(dataFile), m_prompter(answerYes, true) {}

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
    common::Prompter& prompter() override { return m_prompter; }
    QString chooseDataFile() override { return m_dataFile; }
    // No window holds the file; connecting only reads its date, as the window does.
    void connectDatabase(const QString& path) override
    {
        m_databaseDate = update::connectedDatabaseDate(path, m_databaseDate);
    }
    QDate currentDatabaseDate() const override { return m_databaseDate; }

private:
    QString m_dataFile;
    ToolPrompter m_prompter;
    QElapsedTimer m_lastLineShown;
    // As at start-up: the default date until the database supplies its own.
    QDate m_databaseDate = common::defaultDatabaseDate();
};

int usageFailure(const QString& text)
{
    QTextStream(stderr) << "vantoris-tool update: " << text << "\n"
                        << "usage: vantoris-tool update DATAFILE [--folder DIR] [--yes]\n";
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
    parser.addOption(folderOption);
    parser.addOption(yesOption);
    parser.addPositionalArgument(QStringLiteral("DATAFILE"), QStringLiteral("The data file to import."));
    if (!parser.parse(QStringList{QStringLiteral("update")} + args))
        return usageFailure(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usageFailure(positional.isEmpty() ? QStringLiteral("no data file given")
                                                 : QStringLiteral("only one data file may be given"));

    const QFileInfo dataFile(positional.first());
    if (dataFile.isDir()) {
        QTextStream(stderr) << "vantoris-tool update: '" << positional.first() << "' is a folder, not a data file\n";
        return 1;
    }
    if (!dataFile.isFile())
        return usageFailure(QStringLiteral("the data file '%1' does not exist").arg(positional.first()));
    update::UpdateFiles files;
    if (parser.isSet(folderOption))
        files.folder = parser.value(folderOption);
    else {
        const app::DatabaseSearch search = app::databaseSearch();
        files = app::updateFiles(app::startupDatabase(search), search);
    }
    if (!QFileInfo(files.folder).isDir())
        return usageFailure(QStringLiteral("the folder '%1' does not exist").arg(files.folder));
    if (!files.source.isEmpty() && QFileInfo(files.source).dir() != QDir(files.folder))
        QTextStream(stderr) << "vantoris-tool update: " << files.source << " is left as it is; the new database goes to "
                            << files.folder << "\n";

    ToolUpdateHost host(QDir::toNativeSeparators(dataFile.absoluteFilePath()), parser.isSet(yesOption));
    host.connectDatabase(files.source.isEmpty() ? QDir(files.folder).filePath(db::databaseFileName()) : files.source);
    if (!update::replaceDatabase(host, files))
        return 1;
    host.prompter().showMessage(QStringLiteral("Database updated succesfully!\r\nNew database date: ")
                                    + common::formatShortDate(host.currentDatabaseDate()),
                                common::MessageIcon::None);
    return 0;
}

} // namespace tool
