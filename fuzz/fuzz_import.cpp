// Feeds arbitrary bytes as a data file through the reader and the import into an in-memory database.
#include "common/ProgressReporter.h"
#include "db/Connection.h"
#include "update/Importer.h"

#include "support/ScriptedPrompter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One scratch folder per process; the import writes its log into the current folder.
    static QTemporaryDir dir;
    static const bool entered = QDir::setCurrent(dir.path());
    (void)entered;
    const QString path = dir.filePath(QStringLiteral("va-fuzz.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    db::Connection connection;
    if (!connection.openInMemory() || !connection.createSchema())
        return 0;
    ScriptedPrompter prompter;
    prompter.defaultAnswer = (size % 2) == 0; // both answers to the date question get exercised
    common::SilentProgress progress;
    update::importDataFile(connection, path, progress, prompter, QDate(2003, 1, 1));
    return 0;
}
