#pragma once

// Running a child program and taking its time, and what this process takes, for the benchmarks.
// Plain C++ only: the import benchmark links no Qt.

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Sample {
    double seconds = 0;
    double cpuSeconds = -1; // user + system time of the child; -1: not measured
    double peakMb = -1;     // -1: not measured
    int exitCode = -1;
};

// Where the child's standard output goes; its errors (progress and messages) go nowhere, as they
// are not part of the measurement.
enum class ChildOutput { Shared, Discarded };

// Runs `args` (the program first) with `workDir` as its current directory.
Sample runChild(const std::vector<std::string>& args, const std::filesystem::path& workDir, ChildOutput output);

// The median of `values` (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> values);

// Processor time (user + system) of this process so far, in seconds: the figure that other work on
// a busy machine does not inflate.
double processCpuSeconds();
// The peak resident set of this process so far, in MB; -1 where the system does not tell.
double processPeakMb();

// The options of a benchmark that runs the programs: --runs N and --bin DIR (where the programs
// are; by default beside this one), read from argv[first] on.
struct ProgramOptions {
    int runs = 5;
    std::filesystem::path binDir;
};
ProgramOptions readProgramOptions(int argc, char* argv[], int first);
// The path of the program `name` in `binDir`, with the system's suffix.
std::string programPath(const std::filesystem::path& binDir, const std::string& name);

} // namespace bench
