/*
 * Runs a program to its end and measures it, and reads the same kind of figures for the calling
 * process. Where __unix__ is defined, runChild forks and takes the child's usage from wait4;
 * elsewhere it goes through the shell and leaves processor time and memory at -1. Callers collect
 * the samples and reduce them with median.
 */
#include "ChildRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifdef __unix__
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace bench {

Sample runChild(const std::vector<std::string>& args, const fs::path& workDir, ChildOutput output)
{
    Sample s;
    const auto start = std::chrono::steady_clock::now();
#ifdef __unix__
    // What this process has printed but not yet written would be written by the child too.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // From here the child may leave only by execv or _exit: a plain exit would run the exit
        // handlers inherited from the parent. The caller sees a failed step as exit code 127.
        if (chdir(workDir.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stderr))
            _exit(127);
        if (output == ChildOutput::Discarded && !std::freopen("/dev/null", "w", stdout))
            _exit(127);
        // execv does not search PATH, and a relative program path is resolved from workDir because
        // of the chdir above.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    // wait4 reports this child's usage alone, so an earlier, larger run does not raise the peak.
    // On failure the sample keeps its defaults, with exit code -1.
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0)
        return s;
    // A child ended by a signal also gives -1.
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#ifdef __APPLE__
    s.peakMb = double(usage.ru_maxrss) / (1024.0 * 1024.0); // bytes
#else
    s.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes
#endif
#else
    // Elsewhere: time only, through the shell, from the work folder.
    (void)output;
    std::string command;
    for (const std::string& a : args)
        command += "\"" + a + "\" ";
    // The current directory belongs to the whole process, so it is put back for the caller's
    // relative paths.
    const fs::path previous = fs::current_path();
    fs::current_path(workDir);
    s.exitCode = std::system(command.c_str());
    fs::current_path(previous);
#endif
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return s;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For 1, 2, 4, 9 this is (2 + 4) / 2 = 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double processCpuSeconds()
{
#ifdef __unix__
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
#else
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

double processPeakMb()
{
#ifdef __unix__
    // This peak never falls, so the difference of two readings shows only growth beyond the
    // earlier peak.
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
#ifdef __APPLE__
    return double(usage.ru_maxrss) / (1024.0 * 1024.0); // bytes there
#else
    return double(usage.ru_maxrss) / 1024.0; // kilobytes
#endif
#else
    return -1;
#endif
}

ProgramOptions readProgramOptions(int argc, char* argv[], int first)
{
    ProgramOptions options;
    options.binDir = fs::absolute(argv[0]).parent_path();
    // Options are read in pairs: an unknown one is skipped with its value, and a last one without
    // a value is ignored.
    for (int i = first; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--bin") == 0)
            options.binDir = fs::absolute(argv[i + 1]);
    }
    return options;
}

std::string programPath(const fs::path& binDir, const std::string& name)
{
#ifdef _WIN32
    return (binDir / (name + ".exe")).string();
#else
    return (binDir / name).string();
#endif
}

} // namespace bench
