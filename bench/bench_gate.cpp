// bench_gate DATAFILE DATABASE [--runs N] [--bin DIR]
//
// The update's gate and the data file check on full-size data:
//   - the change summary of DATABASE (made from DATAFILE) against a copy of it with a few hundred
//     substances changed, added and removed and some sentence texts edited: median wall time over
//     the runs, connections opened each time, and the memory it takes on top of what the program
//     held before (the growth of the peak resident set); goals <= 300 ms and <= 100 MB;
//   - `vantoris-tool validate DATAFILE` against `vantoris-tool create` of the same file, alternating
//     so that both meet the same load: the ratio of their medians; goal <= 0.6.
// The figures are printed as RESULT lines for scripts/bench.sh.

#include "ChildRun.h"

#include "db/Connection.h"
#include "update/ChangeSummary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A later edition: every 40th substance gets another HIN, every 97th is gone, 1 % more come with
// new UN numbers, and every 50th sentence text is reworded.
bool makeChangedCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    db::Connection c;
    return c.open(to)
        && c.exec(
            QStringLiteral("update Substances set HIN = HIN || '9' where ID % 40 = 0;"
                           "delete from Substances where ID % 97 = 0;"
                           "insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, "
                           "DefaultValue, CC, PG, "
                           "ADRClass) select ID + 100000, TitleRef, NumberValue + 5000, HIN, Label, Class, "
                           "Reference, DefaultValue, "
                           "CC, PG, ADRClass from Substances where ID % 100 = 1;"
                           "update Sentences set SentenceName = SentenceName || ' (revised)' where rowid % "
                           "50 = 0 and LanguageCode <> 0;"
                           "update Sentences set SentenceName = '01-12-2027' where SentenceRef = 'ddd';"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_gate DATAFILE DATABASE [--runs N] [--bin DIR]\n");
        return 2;
    }
    const QString dataFile = QFileInfo(args.at(1)).absoluteFilePath();
    const QString database = QFileInfo(args.at(2)).absoluteFilePath();
    int runs = 5;
    QString bin = QCoreApplication::applicationDirPath();
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--bin"))
            bin = args.at(i + 1);
    }
    QTemporaryDir work;
    const QString changed = work.filePath(QStringLiteral("changed.mdb"));
    if (!makeChangedCopy(database, changed)) {
        std::fprintf(stderr, "bench_gate: cannot make the changed copy of %s\n", qPrintable(database));
        return 2;
    }

    // The summary, in this process.
    const double peakBefore = bench::processPeakMb();
    std::vector<double> summaryMs;
    std::vector<double> summaryCpuMs;
    int added = 0, removed = 0, changedCount = 0, cards = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = bench::processCpuSeconds();
        db::Connection before;
        db::Connection after;
        QString error;
        if (!before.open(database, db::Connection::OpenMode::ReadOnly)
            || !after.open(changed, db::Connection::OpenMode::ReadOnly)) {
            std::fprintf(stderr, "bench_gate: cannot open the databases\n");
            return 2;
        }
        const auto summary = update::compareDatabases(before, after, 1, &error);
        summaryMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        summaryCpuMs.push_back((bench::processCpuSeconds() - cpuStart) * 1000);
        if (!summary) {
            std::fprintf(stderr, "bench_gate: %s\n", qPrintable(error));
            return 2;
        }
        added = summary->count(update::ChangeKind::Added);
        removed = summary->count(update::ChangeKind::Removed);
        changedCount = summary->count(update::ChangeKind::Changed);
        cards = int(summary->cards.size());
    }
    const double extraMb = peakBefore < 0 ? -1 : bench::processPeakMb() - peakBefore;
    const double summaryMedian = bench::median(summaryMs);
    std::printf("summary: %d added, %d removed, %d changed substances, %d cards changed\n", added, removed,
        changedCount, cards);
    const double summaryCpuMedian = bench::median(summaryCpuMs);
    std::printf("summary of two full-size databases: median %.1f ms (processor %.1f ms) over %d runs, %.1f MB "
                "more memory\n",
        summaryMedian, summaryCpuMedian, runs, extraMb);

    // validate against create.
    const std::string tool = QDir(bin).filePath(QStringLiteral("vantoris-tool")).toStdString();
    const std::filesystem::path folder(work.path().toStdString());
    std::vector<double> validateS, createS;
    for (int r = 0; r < runs; ++r) {
        std::filesystem::remove(folder / "create.mdb");
        const bench::Sample v = bench::runChild(
            { tool, "validate", dataFile.toStdString() }, folder, bench::ChildOutput::Discarded);
        const bench::Sample c
            = bench::runChild({ tool, "create", "create.mdb", dataFile.toStdString(), "--yes" }, folder,
                bench::ChildOutput::Discarded);
        if (v.exitCode != 0 || c.exitCode != 0) {
            std::fprintf(stderr, "bench_gate: validate exit %d, create exit %d\n", v.exitCode, c.exitCode);
            return 2;
        }
        validateS.push_back(v.seconds);
        createS.push_back(c.seconds);
        std::printf("run %d: validate %.3f s, create %.3f s\n", r + 1, v.seconds, c.seconds);
    }
    const double validateMedian = bench::median(validateS);
    const double createMedian = bench::median(createS);
    const double ratio = createMedian > 0 ? validateMedian / createMedian : 0;
    std::printf("validate %.3f s, create %.3f s, ratio %.2f\n", validateMedian, createMedian, ratio);

    std::printf("RESULT gate.summary %.1f ms 300 - %d change summary of two full-size databases\n",
        summaryMedian, runs);
    std::printf("RESULT gate.summary-cpu %.1f ms - - %d   its processor time\n", summaryCpuMedian, runs);
    if (extraMb >= 0)
        std::printf("RESULT gate.memory %.1f MB 100 - %d   memory the summary takes\n", extraMb, runs);
    std::printf("RESULT gate.validate %.3f s - %.3f %d validate the full-size data file (floor: create)\n",
        validateMedian, createMedian, runs);
    std::printf("RESULT gate.ratio %.2f x 0.6 - %d   validate / create\n", ratio, runs);
    const bool ok = summaryMedian <= 300 && (extraMb < 0 || extraMb <= 100) && ratio <= 0.6;
    return ok ? 0 : 1;
}
