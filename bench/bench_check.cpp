// bench_check DATABASE [--runs N] [--bin DIR]
//
// Times `vantoris-tool check` on a database (the full-size one in scripts/bench.sh): SQLite's full
// integrity check, which compares every index with its table, read without memory mapping. Prints
// the median wall and processor time and the peak memory of the command, then, in this process,
// the quick and the full check alone, to show what the comparison of the indexes costs. No goal is
// set for it: the figures are for comparing. Exit 0 when every check ran and found the file sound.

#include "ChildRun.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_check DATABASE [--runs N] [--bin DIR]\n");
        return 2;
    }
    const fs::path database = fs::absolute(argv[1]);
    const bench::ProgramOptions options = bench::readProgramOptions(argc, argv, 2);
    const int runs = options.runs;
    const std::string tool = bench::programPath(options.binDir, "vantoris-tool");
    if (!fs::exists(database) || !fs::exists(tool)) {
        std::fprintf(stderr, "bench_check: missing %s or %s\n", database.string().c_str(), tool.c_str());
        return 2;
    }

    std::vector<double> wall, cpu, quick, full;
    double peak = -1;
    const QString path = QString::fromStdString(database.string());
    for (int r = 0; r < runs; ++r) {
        const bench::Sample s = bench::runChild({tool, "check", database.string()}, database.parent_path(),
                                                bench::ChildOutput::Discarded);
        if (s.exitCode != 0) {
            std::fprintf(stderr, "bench_check: check failed (exit %d)\n", s.exitCode);
            return 2;
        }
        wall.push_back(s.seconds);
        cpu.push_back(s.cpuSeconds);
        peak = std::max(peak, s.peakMb);
        for (const auto kind : {db::Connection::IntegrityCheck::Quick, db::Connection::IntegrityCheck::Full}) {
            QElapsedTimer t;
            t.start();
            if (!db::integrityProblems(path, kind).isEmpty()) {
                std::fprintf(stderr, "bench_check: the database is not sound\n");
                return 2;
            }
            (kind == db::Connection::IntegrityCheck::Quick ? quick : full).push_back(double(t.nsecsElapsed()) / 1e9);
        }
        std::printf("run %d: check %.3f s (cpu %.3f s, peak %.1f MB); in process: quick %.3f s, full %.3f s\n", r + 1,
                    s.seconds, s.cpuSeconds, s.peakMb, quick.back(), full.back());
    }
    const double checkWall = bench::median(wall);
    std::printf("database: %.1f MB\n", double(fs::file_size(database)) / 1e6);
    std::printf("median of %d runs: check %.3f s (cpu %.3f s), peak %.1f MB; in process quick %.3f s, full %.3f s\n",
                runs, checkWall, bench::median(cpu), peak, bench::median(quick), bench::median(full));
    std::printf("RESULT check.full %.3f s - - %d vantoris-tool check (full integrity check) of the full-size database\n",
                checkWall, runs);
    if (cpu.front() >= 0)
        std::printf("RESULT check.cpu %.3f s - - %d   the same in processor time\n", bench::median(cpu), runs);
    if (peak >= 0)
        std::printf("RESULT check.peak %.1f MB - - %d   its peak memory (largest run)\n", peak, runs);
    std::printf("RESULT check.quick %.3f s - - %d   in process: the quick check alone (pages and records)\n",
                bench::median(quick), runs);
    std::printf("RESULT check.inprocess %.3f s - - %d   in process: the full check alone\n", bench::median(full), runs);
    return 0;
}
