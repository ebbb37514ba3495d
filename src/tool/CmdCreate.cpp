#include "tool/Commands.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "tool/ToolPrompter.h"
#include "update/ChangeSummary.h"
#include "update/Importer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tool {

// create DATABASE DATAFILE [--yes] [--allow-empty]: a new database file with the schema, filled
// from DATAFILE by the import (its log goes to import.log in the current directory). Exit 0 when
// the import read the file to its end and the result can serve (substances, a language to show and
// its UI texts, as the update's gate asks; --allow-empty makes such a file all the same, for tests
// and fixtures), 1 when it stopped or the result cannot serve (the new file is then removed), 2 on
// usage errors and when the new file cannot be made.
int runCreate(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Answer Yes to the import's questions."));
    parser.addOption(yes);
    const QCommandLineOption allowEmpty(QStringLiteral("allow-empty"),
                                        QStringLiteral("Make the database even when it holds no substance, no "
                                                       "language to show or no UI texts."));
    parser.addOption(allowEmpty);
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("The database file to create."));
    parser.addPositionalArgument(QStringLiteral("DATAFILE"), QStringLiteral("The data file to import."));
    if (!parser.parse(QStringList{QStringLiteral("vantoris-tool create")} + args)
        || parser.positionalArguments().size() != 2) {
        if (!parser.errorText().isEmpty())
            err << "vantoris-tool: " << parser.errorText() << "\n";
        err << "usage: vantoris-tool create DATABASE DATAFILE [--yes] [--allow-empty]\n";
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
    if (!parser.isSet(allowEmpty)) {
        // A file cut short, or one of another kind, reads to its end without a single substance.
        QString reason;
        if (connection.open(dbPath, db::Connection::OpenMode::ReadOnly)) {
            const auto figures = update::readFigures(connection, &reason);
            if (figures)
                reason = update::unusableReason(*figures);
        } else {
            reason = connection.lastError();
        }
        connection.close();
        if (!reason.isEmpty()) {
            QFile::remove(dbPath);
            err << "vantoris-tool: " << reason << "\n"
                << "vantoris-tool: '" << QDir::toNativeSeparators(dbPath)
                << "' was not created (see import.log; --allow-empty makes it all the same)\n";
            return 1;
        }
    }
    err << "vantoris-tool: created '" << QDir::toNativeSeparators(dbPath) << "'; see "
        << QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("import.log"))) << "\n";
    return 0;
}

} // namespace tool
