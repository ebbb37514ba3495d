// bench_update DATAFILE [--runs N] [--demo DEMODATA]
//
// Times the whole database update (copy, check, clear, import, compact, backup, swap, reconnect)
// from DATAFILE against the import alone, in the same run and on the same disk, and prints the
// median of N runs (default 5) of each with the median time of every stage. The database being
// replaced is built from the demonstration data file (DEMODATA, default data/va-demo.dat).
// Goal: the whole update within 3 s. The figures are also printed as RESULT lines for scripts/bench.sh.

#include "app/DateText.h"
#include "app/ProgressReporter.h"
#include "app/Prompter.h"
#include "db/Connection.h"
#include "update/Importer.h"
#include "update/UpdateWorkflow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

class YesPrompter : public Prompter
{
public:
    void showMessage(const QString& text, MessageIcon) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool askYesNo(const QString&) override { return true; }
};

class QuietProgress : public ProgressReporter
{
public:
    bool reportProgress(const QString&) override { return false; }
};

// Times the stages by their status texts: a stage lasts until the next status text.
class TimingHost : public update::UpdateHost
{
public:
    explicit TimingHost(QString dataFile) : m_dataFile(std::move(dataFile)) { m_clock.start(); }

    bool reportProgress(const QString& text) override
    {
        if (text.startsWith(QLatin1String("Importing data, line ")))
            return false;
        mark(text);
        return false;
    }
    Prompter& prompter() override { return m_prompter; }
    QString chooseDataFile() override
    {
        mark(QStringLiteral("Importing data"));
        return m_dataFile;
    }
    void connectDatabase(const QString& path) override
    {
        setDatabaseDate(update::connectedDatabaseDate(path, databaseDate()));
    }
    QDate currentDatabaseDate() const override { return databaseDate(); }

    void finish() { mark(QString()); }
    QMap<QString, double> stageSeconds;
    QStringList order;

private:
    void mark(const QString& next)
    {
        const double now = m_clock.nsecsElapsed() / 1e9;
        if (!m_current.isEmpty()) {
            stageSeconds[m_current] += now - m_since;
            if (!order.contains(m_current))
                order << m_current;
        }
        m_current = next;
        m_since = now;
    }

    QString m_dataFile;
    YesPrompter m_prompter;
    QElapsedTimer m_clock;
    QString m_current;
    double m_since = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

bool buildDatabase(const QString& path, const QString& dataFile)
{
    db::Connection c;
    if (!c.open(path, db::Connection::OpenMode::ReadWriteCreate) || !c.createSchema())
        return false;
    c.close();
    YesPrompter prompter;
    QuietProgress progress;
    return update::importDataFile(c, dataFile, progress, prompter, defaultDatabaseDate());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    QString demo = QStringLiteral(VANTORIS_SOURCE_DIR "/data/va-demo.dat");
    QString dataFile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--demo") && i + 1 < args.size())
            demo = args[++i];
        else
            dataFile = args[i];
    }
    if (dataFile.isEmpty() || !QFile::exists(dataFile)) {
        std::fprintf(stderr, "usage: bench_update DATAFILE [--runs N] [--demo DEMODATA]\n");
        return 2;
    }
    dataFile = QFileInfo(dataFile).absoluteFilePath();

    QTemporaryDir dir;
    // The import log lands in the current folder: keep it in the scratch folder.
    QDir::setCurrent(dir.path());
    const QString demoDatabase = dir.filePath(QStringLiteral("demo.db"));
    if (!buildDatabase(demoDatabase, demo)) {
        std::fprintf(stderr, "bench_update: cannot build the database from %s\n", qPrintable(demo));
        return 1;
    }

    QList<double> importTimes, updateTimes;
    QMap<QString, QList<double>> stages;
    QStringList order;
    for (int run = 0; run < runs; ++run) {
        // The import alone: into an empty database file, as stage 6 does.
        const QString alone = dir.filePath(QStringLiteral("alone.db"));
        QFile::remove(alone);
        {
            db::Connection c;
            if (!c.open(alone, db::Connection::OpenMode::ReadWriteCreate) || !c.createSchema())
                return 1;
            c.close();
            YesPrompter prompter;
            QuietProgress progress;
            QElapsedTimer t;
            t.start();
            if (!update::importDataFile(c, dataFile, progress, prompter, defaultDatabaseDate()))
                return 1;
            importTimes << t.nsecsElapsed() / 1e9;
        }

        // The whole update, on a fresh folder holding the demonstration database.
        const QString folder = dir.filePath(QStringLiteral("run%1").arg(run));
        QDir().mkpath(folder);
        QFile::copy(demoDatabase, QDir(folder).filePath(QStringLiteral("Vantori.mdb")));
        TimingHost host(dataFile);
        setDatabaseDate(defaultDatabaseDate());
        host.connectDatabase(QDir(folder).filePath(QStringLiteral("Vantori.mdb")));
        QElapsedTimer t;
        t.start();
        const bool ok = update::replaceDatabase(host, folder);
        updateTimes << t.nsecsElapsed() / 1e9;
        host.finish();
        if (!ok) {
            std::fprintf(stderr, "bench_update: the update failed\n");
            return 1;
        }
        for (auto it = host.stageSeconds.cbegin(); it != host.stageSeconds.cend(); ++it)
            stages[it.key()] << it.value();
        order = host.order;
        QDir(folder).removeRecursively();
    }

    const double whole = median(updateTimes);
    std::printf("runs: %d, data file: %s (%lld bytes)\n", runs, qPrintable(QFileInfo(dataFile).fileName()),
                static_cast<long long>(QFileInfo(dataFile).size()));
    std::printf("import alone, median:  %.3f s\n", median(importTimes));
    std::printf("whole update, median:  %.3f s  (goal <= 3 s: %s)\n", whole, whole <= 3.0 ? "met" : "NOT met");
    std::printf("update minus import:   %.3f s\n", whole - median(importTimes));
    std::printf("stages (median):\n");
    for (const QString& name : order)
        std::printf("  %-32s %.3f s\n", qPrintable(name), median(stages.value(name)));
    // Machine-readable lines for scripts/bench.sh: key, value, unit, goal, floor, runs, label.
    std::printf("RESULT update.whole %.3f s 3 %.3f %d whole update (floor: the import alone)\n", whole,
                median(importTimes), runs);
    std::printf("RESULT update.overhead %.3f s - - %d   of it beyond the import\n", whole - median(importTimes), runs);
    return 0;
}
