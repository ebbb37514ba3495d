#pragma once

// Running a child program and taking its time, for the benchmarks that time whole programs. Plain
// C++ only: the import benchmark links no Qt.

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

} // namespace bench
