// bench_update DATAFILE [--runs N] [--demo DEMODATA] [--bin DIR] [--big-mb MB]
//
// The whole database update from DATAFILE, measured side by side with `vantoris-tool create` of
// the same data in the same run, alternating so that both meet the same machine load:
//   - `vantoris-tool create` into a new file, and `vantoris-tool update` replacing the database
//     built from the demonstration data (DEMODATA, default data/va-demo.dat) and replacing a
//     database of about MB megabytes (default 100): wall time, processor time and peak memory of
//     each child process (the maximum resident set, where the system reports it);
//   - the update run in this process with every stage timed by its status text, wall and
//     processor time, to show where the time goes; the compaction stage is split further into
//     the compaction itself and the integrity check of its output, timed again on the new file.
// Goals: the whole update within 1.4 times create; its peak memory within 150 MB whatever the
// size of the database it replaces. The figures are also printed as RESULT lines for
// scripts/bench.sh.

#include "ChildRun.h"

#include "common/DateText.h"
#include "common/ProgressReporter.h"
#include "common/Prompter.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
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
#include <filesystem>
#include <string>
#include <vector>

#ifdef __unix__
#include <time.h>
#endif

namespace {

using bench::median;
using bench::Sample;

class YesPrompter : public common::Prompter
{
public:
    void showMessage(const QString& text, common::MessageIcon) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool askYesNo(const QString&) override { return true; }
};

class QuietProgress : public common::ProgressReporter
{
public:
    bool reportProgress(const QString&) override { return false; }
};

struct StageTime {
    double wall = 0;
    double cpu = 0;
};

// Times the stages by their status texts: a stage lasts until the next status text.
class TimingHost : public update::UpdateHost
{
public:
    explicit TimingHost(QString dataFile) : m_dataFile(std::move(dataFile)) { m_clock.start(); }

    bool reportProgress(const QString& text) override
    {
        // The import has no status text of its own: its first line starts it (the signature is
        // checked between choosing the file and the import).
        if (text.startsWith(QLatin1String("Importing data, line "))) {
            if (m_current != QLatin1String("Importing data"))
                mark(QStringLiteral("Importing data"));
            return false;
        }
        mark(text);
        return false;
    }
    common::Prompter& prompter() override { return m_prompter; }
    QString chooseDataFile() override { return m_dataFile; }
    void connectDatabase(const QString& path) override
    {
        m_databaseDate = update::connectedDatabaseDate(path, m_databaseDate);
    }
    QDate currentDatabaseDate() const override { return m_databaseDate; }
    // The demonstration data and the full-size data share a date: the summary's warning is expected.
    bool confirmChanges(const update::ChangeSummary&) override { return true; }

    void finish() { mark(QString()); }
    QMap<QString, StageTime> stages;
    QStringList order;

private:
    QDate m_databaseDate = common::defaultDatabaseDate();

    void mark(const QString& next)
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e9;
        const double cpu = bench::processCpuSeconds();
        if (!m_current.isEmpty()) {
            stages[m_current].wall += now - m_since;
            stages[m_current].cpu += cpu - m_cpuSince;
            if (!order.contains(m_current))
                order << m_current;
        }
        m_current = next;
        m_since = now;
        m_cpuSince = cpu;
    }

    QString m_dataFile;
    YesPrompter m_prompter;
    QElapsedTimer m_clock;
    QString m_current;
    double m_since = 0;
    double m_cpuSince = 0;
};

bool buildDatabase(const QString& path, const QString& dataFile)
{
    db::Connection c;
    if (!c.open(path, db::Connection::OpenMode::ReadWriteCreate) || !c.createSchema())
        return false;
    c.close();
    YesPrompter prompter;
    QuietProgress progress;
    return update::importDataFile(c, dataFile, progress, prompter, common::defaultDatabaseDate());
}

// Grows the database `path` with sentences of a language no data file uses until the file holds
// at least `megabytes`: an old database as large as a publisher's history may make it.
bool growDatabase(const QString& path, qint64 megabytes)
{
    db::Connection c;
    if (!c.open(path))
        return false;
    for (int batch = 0; c.pageCount() * c.pageSize() < megabytes * 1000 * 1000; ++batch) {
        const bool ok = c.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                              "WHERE x < 10000) INSERT INTO Sentences SELECT 'G' || x, %1, "
                                              "hex(randomblob(500)) FROM n")
                                   .arg(1000 + batch));
        if (!ok) {
            std::fprintf(stderr, "bench_update: %s\n", qPrintable(c.lastError()));
            return false;
        }
    }
    return true;
}

// Runs `args` with `workDir` as its current directory; its output goes nowhere.
Sample runChild(const std::vector<std::string>& args, const QString& workDir)
{
    return bench::runChild(args, std::filesystem::path(workDir.toStdU16String()), bench::ChildOutput::Discarded);
}

// Wall, processor time and peak memory of the runs of one program.
struct Series {
    std::vector<double> wall, cpu;
    double peak = -1;
    void add(const Sample& s)
    {
        wall.push_back(s.seconds);
        cpu.push_back(s.cpuSeconds);
        peak = std::max(peak, s.peakMb);
    }
};

// A fresh folder holding a copy of `database` as "Vantori.mdb".
bool prepareFolder(const QString& folder, const QString& database)
{
    QDir(folder).removeRecursively();
    return QDir().mkpath(folder) && QFile::copy(database, QDir(folder).filePath(QStringLiteral("Vantori.mdb")));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    qint64 bigMb = 100;
    QString demo = QStringLiteral(VANTORIS_SOURCE_DIR "/data/va-demo.dat");
    QString binDir = QCoreApplication::applicationDirPath();
    QString dataFile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--demo") && i + 1 < args.size())
            demo = args[++i];
        else if (args[i] == QLatin1String("--bin") && i + 1 < args.size())
            binDir = args[++i];
        else if (args[i] == QLatin1String("--big-mb") && i + 1 < args.size())
            bigMb = std::max<qint64>(1, args[++i].toLongLong());
        else
            dataFile = args[i];
    }
    const QString tool = QDir(binDir).filePath(QStringLiteral("vantoris-tool"));
    if (dataFile.isEmpty() || !QFile::exists(dataFile) || !QFile::exists(tool)) {
        std::fprintf(stderr, "usage: bench_update DATAFILE [--runs N] [--demo DEMODATA] [--bin DIR] [--big-mb MB]\n"
                             "(needs vantoris-tool in DIR)\n");
        return 2;
    }
    dataFile = QFileInfo(dataFile).absoluteFilePath();

    QTemporaryDir dir;
    // The import log lands in the current folder: keep it in the scratch folder.
    QDir::setCurrent(dir.path());
    const QString demoDatabase = dir.filePath(QStringLiteral("demo.db"));
    const QString bigDatabase = dir.filePath(QStringLiteral("big.db"));
    if (!buildDatabase(demoDatabase, demo) || !buildDatabase(bigDatabase, dataFile) || !growDatabase(bigDatabase, bigMb)) {
        std::fprintf(stderr, "bench_update: cannot build the databases to replace\n");
        return 1;
    }

    const std::string toolPath = tool.toStdString();
    const std::string dataPath = dataFile.toStdString();
    Series create, update, updateBig;
    QMap<QString, std::vector<double>> stageWall, stageCpu;
    QStringList order;
    std::vector<double> inProcess;
    std::vector<double> compactWall, compactCpu, checkWall, checkCpu;
    for (int run = 0; run < runs; ++run) {
        // vantoris-tool create of the same data.
        const QString createFolder = dir.filePath(QStringLiteral("create"));
        QDir(createFolder).removeRecursively();
        QDir().mkpath(createFolder);
        const Sample c = runChild({toolPath, "create", "new.mdb", dataPath, "--yes"}, createFolder);

        // vantoris-tool update, replacing the demonstration database and the large one.
        const QString folder = dir.filePath(QStringLiteral("update"));
        const QString bigFolder = dir.filePath(QStringLiteral("update-big"));
        if (!prepareFolder(folder, demoDatabase) || !prepareFolder(bigFolder, bigDatabase))
            return 1;
        const Sample u = runChild({toolPath, "update", dataPath, "--folder", ".", "--yes", "--accept-warnings"}, folder);
        const Sample b = runChild({toolPath, "update", dataPath, "--folder", ".", "--yes", "--accept-warnings"}, bigFolder);
        if (c.exitCode != 0 || u.exitCode != 0 || b.exitCode != 0) {
            std::fprintf(stderr, "bench_update: run %d failed (create %d, update %d, large update %d)\n", run + 1,
                         c.exitCode, u.exitCode, b.exitCode);
            return 1;
        }
        create.add(c);
        update.add(u);
        updateBig.add(b);
        std::printf("run %d: create %.3f s (cpu %.3f s, %.0f MB), update %.3f s (cpu %.3f s, %.0f MB), "
                    "update of the large database %.3f s (cpu %.3f s, %.0f MB)\n",
                    run + 1, c.seconds, c.cpuSeconds, c.peakMb, u.seconds, u.cpuSeconds, u.peakMb, b.seconds,
                    b.cpuSeconds, b.peakMb);

        // The same update in this process, stage by stage.
        if (!prepareFolder(folder, demoDatabase))
            return 1;
        TimingHost host(dataFile);
        host.connectDatabase(QDir(folder).filePath(QStringLiteral("Vantori.mdb")));
        QElapsedTimer t;
        t.start();
        const bool ok = update::replaceDatabase(host, folder);
        inProcess.push_back(double(t.nsecsElapsed()) / 1e9);
        host.finish();
        if (!ok) {
            std::fprintf(stderr, "bench_update: the update failed\n");
            return 1;
        }
        // The compaction stage's two parts, repeated on the new database.
        {
            const QString compacted = dir.filePath(QStringLiteral("compacted.db"));
            QFile::remove(compacted);
            QString error;
            QElapsedTimer part;
            double cpu = bench::processCpuSeconds();
            part.start();
            if (!db::compactInto(QDir(folder).filePath(QStringLiteral("Vantori.mdb")), compacted, &error)) {
                std::fprintf(stderr, "bench_update: %s\n", qPrintable(error));
                return 1;
            }
            compactWall.push_back(double(part.nsecsElapsed()) / 1e9);
            compactCpu.push_back(bench::processCpuSeconds() - cpu);
            cpu = bench::processCpuSeconds();
            part.restart();
            if (!db::integrityProblems(compacted, db::Connection::IntegrityCheck::Full).isEmpty()) {
                std::fprintf(stderr, "bench_update: the new database fails the integrity check\n");
                return 1;
            }
            checkWall.push_back(double(part.nsecsElapsed()) / 1e9);
            checkCpu.push_back(bench::processCpuSeconds() - cpu);
        }
        for (auto it = host.stages.cbegin(); it != host.stages.cend(); ++it) {
            stageWall[it.key()].push_back(it.value().wall);
            stageCpu[it.key()].push_back(it.value().cpu);
        }
        order = host.order;
    }

    const double createWall = median(create.wall);
    const double updateWall = median(update.wall);
    const double ratio = createWall > 0 ? updateWall / createWall : 0;
    const double cpuRatio = median(create.cpu) > 0 ? median(update.cpu) / median(create.cpu) : 0;
    std::printf("runs: %d, data file: %s (%lld bytes); databases replaced: %.1f MB and %.1f MB\n", runs,
                qPrintable(QFileInfo(dataFile).fileName()), static_cast<long long>(QFileInfo(dataFile).size()),
                double(QFileInfo(demoDatabase).size()) / 1e6, double(QFileInfo(bigDatabase).size()) / 1e6);
    std::printf("create, median:                 %.3f s (cpu %.3f s), peak %.1f MB\n", createWall, median(create.cpu),
                create.peak);
    std::printf("whole update, median:           %.3f s (cpu %.3f s), peak %.1f MB; %.2fx create (cpu %.2fx)\n",
                updateWall, median(update.cpu), update.peak, ratio, cpuRatio);
    std::printf("update of the large database:   %.3f s (cpu %.3f s), peak %.1f MB\n", median(updateBig.wall),
                median(updateBig.cpu), updateBig.peak);
    std::printf("stages of the update in process (median; whole %.3f s):\n", median(inProcess));
    for (const QString& name : order)
        std::printf("  %-32s %.3f s  (cpu %.3f s)\n", qPrintable(name), median(stageWall.value(name)),
                    median(stageCpu.value(name)));
    std::printf("  of the compaction stage: compaction %.3f s (cpu %.3f s), integrity check %.3f s (cpu %.3f s)\n",
                median(compactWall), median(compactCpu), median(checkWall), median(checkCpu));
    const bool ratioOk = ratio <= 1.4;
    const bool memoryOk = update.peak <= 150 && updateBig.peak <= 150;
    std::printf("goals: update <= 1.4x create %s; peak <= 150 MB %s\n", ratioOk ? "met" : "MISSED",
                update.peak < 0 ? "not measured" : memoryOk ? "met" : "MISSED");

    // Machine-readable lines for scripts/bench.sh: key, value, unit, goal, floor, runs, label.
    std::printf("RESULT update.whole %.3f s - %.3f %d whole update, vantoris-tool (floor: create of the same data)\n",
                updateWall, createWall, runs);
    std::printf("RESULT update.ratio %.2f x 1.4 - %d whole update against create\n", ratio, runs);
    std::printf("RESULT update.cpu %.3f s - %.3f %d processor time of the update (floor: of create)\n",
                median(update.cpu), median(create.cpu), runs);
    if (update.peak >= 0) {
        std::printf("RESULT update.peak %.1f MB 150 - %d peak memory of the update (largest run)\n", update.peak, runs);
        std::printf("RESULT update.big.peak %.1f MB 150 - %d peak memory replacing a %lld MB database\n", updateBig.peak,
                    runs, static_cast<long long>(bigMb));
    }
    std::printf("RESULT update.big.whole %.3f s - - %d whole update replacing a %lld MB database\n",
                median(updateBig.wall), runs, static_cast<long long>(bigMb));
    for (int i = 0; i < order.size(); ++i) {
        const QString& name = order.at(i);
        std::printf("RESULT update.stage%d %.3f s - - %d   %s (cpu %.3f s)\n", i + 1, median(stageWall.value(name)), runs,
                    qPrintable(name), median(stageCpu.value(name)));
        if (name == QLatin1String("Compacting new database")) {
            std::printf("RESULT update.compact %.3f s - - %d     of it the compaction (cpu %.3f s)\n", median(compactWall),
                        runs, median(compactCpu));
            std::printf("RESULT update.check %.3f s - - %d     of it the integrity check (cpu %.3f s)\n",
                        median(checkWall), runs, median(checkCpu));
        }
    }
    return ratioOk && memoryOk ? 0 : 1;
}
