#include "tool/Commands.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "tool/ToolPrompter.h"
#include "update/Importer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tool {

// create DATABASE DATAFILE [--yes]: a new database file with the schema, filled from DATAFILE by
// the import (its log goes to import.log in the current directory). Exit 0 when the import read
// the file to its end, 1 when it stopped (the half-made new file is then removed), 2 on usage
// errors and when the new file cannot be made.
int runCreate(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Answer Yes to the import's questions."));
    parser.addOption(yes);
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("The database file to create."));
    parser.addPositionalArgument(QStringLiteral("DATAFILE"), QStringLiteral("The data file to import."));
    if (!parser.parse(QStringList{QStringLiteral("vantoris-tool create")} + args)
        || parser.positionalArguments().size() != 2) {
        if (!parser.errorText().isEmpty())
            err << "vantoris-tool: " << parser.errorText() << "\n";
        err << "usage: vantoris-tool create DATABASE DATAFILE [--yes]\n";
        return usageError;
    }
    const QString dbPath = parser.positionalArguments().at(0);
    const QString dataPath = parser.positionalArguments().at(1);

    if (QFileInfo::exists(dbPath) || QFileInfo(dbPath).isSymLink()) {
        err << "vantoris-tool: '" << QDir::toNativeSeparators(dbPath)
            << "' already exists; create makes a new file and never overwrites one\n";
        return usageError;
    }

    db::Connection connection;
    if (!connection.open(dbPath, db::Connection::OpenMode::ReadWriteCreate) || !connection.createSchema()) {
        err << "vantoris-tool: cannot create '" << QDir::toNativeSeparators(dbPath) << "': " << connection.lastError()
            << "\n";
        connection.close();
        QFile::remove(dbPath);
        return usageError;
    }

    ToolPrompter prompter(parser.isSet(yes));
    // A new database carries no date of its own, so the data must be newer than the default date.
    const bool imported = update::importDataFile(connection, dataPath, prompter, prompter, common::defaultDatabaseDate());
    if (!imported) {
        QFile::remove(dbPath);
        err << "vantoris-tool: import stopped; '" << QDir::toNativeSeparators(dbPath) << "' was not created\n";
        return 1;
    }
    err << "vantoris-tool: created '" << QDir::toNativeSeparators(dbPath) << "'; see "
        << QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("import.log"))) << "\n";
    return 0;
}

} // namespace tool
