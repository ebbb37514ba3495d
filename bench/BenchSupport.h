#pragma once

// What the benchmarks that open a database share: reading their command line, settings of their
// own, taking times and printing them.

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QCommandLineParser;
class QCoreApplication;
class QTextStream;

namespace db {
class Connection;
}

namespace bench {

// Qt's offscreen platform unless another is asked for, so that a benchmark runs without a
// display. Before the application object is made.
void preferOffscreen();

// The database named first on the command line and the options after it. Prints `usage` to `out`
// and returns false when there is no database.
bool splitArguments(const QCoreApplication& app, QString& database, QStringList& options, QTextStream& out,
                    const char* usage);

// Opens `path` read-only; prints why not to `out` when it cannot.
bool openReadOnly(db::Connection& connection, const QString& path, QTextStream& out);

// The middle value of `values` (the upper of the two middle ones for an even count); 0 for none.
double middleValue(std::vector<double> values);
// The value below which the fraction `p` of `values` lies; 0 for none.
double percentile(std::vector<double> values, double p);

struct Arguments {
    QString database;
    int runs = 1;
};

// Reads DATABASE, --runs N (`defaultRuns` when not given) and the `extra` options with `parser`.
// Shows the help and ends the program with 2 unless there is exactly one database.
Arguments readArguments(QCommandLineParser& parser, QCoreApplication& app, const QString& defaultRuns,
                        const QList<QCommandLineOption>& extra = {});

// Settings of the benchmark's own in `folder`, so that nothing is written to the user's store.
void useSettingsFolder(const QString& folder);
// Language 1 and the disclaimer accepted, as after a first start.
void writeStartedSettings();

struct Figures {
    double median = 0;
    double slowest = 0;
    double cpuMedian = -1; // processor time, which other work on a busy machine does not inflate
};

// Times `runs` runs of `run`: the median and slowest wall time and the median processor time, in ms.
Figures measure(int runs, const std::function<void()>& run);

// A RESULT line for scripts/bench.sh: key, value in ms with `decimals` places, goal ("-" below
// 0), no floor, runs, label.
void printResult(const char* key, const QString& label, double ms, int decimals, double goal, int runs);

} // namespace bench
