// bench_import DATAFILE [--runs N] [--bin DIR]
//
// Times `vantoris-tool create` on DATAFILE against its floor, bench_import_floor (the same rows
// written by a bare sqlite3 program in one transaction), alternating the two so that both meet
// the same machine load. Prints the median wall time of each, their ratio and the peak memory
// (maximum resident set of the child, where the system reports it), then the goals met or not:
// create <= 2 s, <= 1.1x the floor, peak memory <= 150 MB. Exit 0 when all goals are met. The
// figures are also printed as RESULT lines, which scripts/bench.sh gathers into its table.
// Make the full-size file with: gen_fullsize full.dat

#include "ChildRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using bench::median;
using bench::Sample;

namespace {

std::string lastLine(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (!line.empty())
            last = line;
    }
    return last;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import DATAFILE [--runs N] [--bin DIR]\n");
        return 2;
    }
    const fs::path dataFile = fs::absolute(argv[1]);
    const bench::ProgramOptions options = bench::readProgramOptions(argc, argv, 2);
    const int runs = options.runs;
    const std::string tool = bench::programPath(options.binDir, "vantoris-tool");
    const std::string floorProgram = bench::programPath(options.binDir, "bench_import_floor");
    if (!fs::exists(dataFile) || !fs::exists(tool) || !fs::exists(floorProgram)) {
        std::fprintf(stderr, "bench_import: missing %s, %s or %s\n", dataFile.string().c_str(), tool.c_str(),
                     floorProgram.c_str());
        return 2;
    }
    const fs::path work = fs::temp_directory_path()
        / ("vantoris-bench-import-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(work);
    const fs::path createDb = work / "create.mdb";
    const fs::path floorDb = work / "floor.mdb";

    std::vector<double> createTimes, floorTimes, createCpu, floorCpu;
    double createPeak = -1, floorPeak = -1;
    bool failed = false;
    for (int r = 0; r < runs; ++r) {
        fs::remove(createDb);
        fs::remove(floorDb);
        const Sample c = runChild({tool, "create", createDb.string(), dataFile.string(), "--yes"}, work, bench::ChildOutput::Shared);
        const Sample f = runChild({floorProgram, dataFile.string(), floorDb.string()}, work, bench::ChildOutput::Shared);
        if (c.exitCode != 0 || f.exitCode != 0) {
            std::fprintf(stderr, "bench_import: run %d failed (create %d, floor %d)\n", r + 1, c.exitCode,
                         f.exitCode);
            failed = true;
            break;
        }
        createTimes.push_back(c.seconds);
        floorTimes.push_back(f.seconds);
        createCpu.push_back(c.cpuSeconds);
        floorCpu.push_back(f.cpuSeconds);
        createPeak = std::max(createPeak, c.peakMb);
        floorPeak = std::max(floorPeak, f.peakMb);
        std::printf("run %d: create %.3f s (cpu %.3f s), floor %.3f s (cpu %.3f s)\n", r + 1, c.seconds,
                    c.cpuSeconds, f.seconds, f.cpuSeconds);
    }
    if (!failed) {
        const double create = median(createTimes);
        const double floorTime = median(floorTimes);
        const double ratio = floorTime > 0 ? create / floorTime : 0;
        std::printf("data file: %s (%.1f MB)\n", dataFile.string().c_str(), double(fs::file_size(dataFile)) / 1e6);
        std::printf("import log: %s\n", lastLine(work / "import.log").c_str());
        std::printf("database: %.1f MB\n", double(fs::file_size(createDb)) / 1e6);
        std::printf("median of %d runs: create %.3f s, floor %.3f s, ratio %.2fx\n", runs, create, floorTime, ratio);
        if (createCpu.front() >= 0)
            std::printf("median cpu time (user + system; steadier on a busy machine): create %.3f s, floor %.3f s\n",
                        median(createCpu), median(floorCpu));
        if (createPeak >= 0)
            std::printf("peak memory: create %.1f MB, floor %.1f MB\n", createPeak, floorPeak);
        // Machine-readable lines for scripts/bench.sh: key, value, unit, goal, floor, runs, label.
        std::printf("RESULT import.create %.3f s 2 %.3f %d create the full-size database (floor: bare SQLite insert)\n",
                    create, floorTime, runs);
        std::printf("RESULT import.ratio %.2f x 1.1 - %d create against the bare SQLite floor\n", ratio, runs);
        if (createCpu.front() >= 0 && median(floorCpu) > 0)
            std::printf("RESULT import.cpuratio %.2f x - - %d   the same in processor time\n",
                        median(createCpu) / median(floorCpu), runs);
        if (createCpu.front() >= 0)
            std::printf("RESULT import.cpu %.3f s - %.3f %d processor time of create (floor: of the bare insert)\n",
                        median(createCpu), median(floorCpu), runs);
        if (createPeak >= 0)
            std::printf("RESULT import.peak %.1f MB 150 - %d peak memory of create (largest run)\n", createPeak, runs);
        const bool timeOk = create <= 2.0;
        const bool ratioOk = ratio <= 1.1;
        const bool memoryOk = createPeak < 0 || createPeak <= 150.0;
        std::printf("goals: create <= 2 s %s; <= 1.1x floor %s; peak <= 150 MB %s\n", timeOk ? "met" : "MISSED",
                    ratioOk ? "met" : "MISSED", createPeak < 0 ? "not measured" : memoryOk ? "met" : "MISSED");
        failed = !(timeOk && ratioOk && memoryOk);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return failed ? 1 : 0;
}
