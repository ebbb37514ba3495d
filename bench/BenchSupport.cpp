/*
 * Helpers that a Qt benchmark calls around its own work: set up platform and settings, read the
 * command line, open the database, time a callable and print the figures. They keep no state of
 * their own; what they change is the environment and the settings paths of the process. Failures
 * come back as false with a message on the caller's stream, except in readArguments, which ends
 * the program.
 */
#include "BenchSupport.h"

#include "common/Settings.h"
#include "db/Connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace bench {

void preferOffscreen()
{
    // A variable that is set but empty counts as unset and is replaced.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool splitArguments(const QCoreApplication& app, QString& database, QStringList& options, QTextStream& out,
                    const char* usage)
{
    options = app.arguments();
    options.removeFirst();
    if (options.isEmpty()) {
        out << usage << "\n";
        return false;
    }
    database = options.takeFirst();
    return true;
}

bool openReadOnly(db::Connection& connection, const QString& path, QTextStream& out)
{
    if (connection.open(path, db::Connection::OpenMode::ReadOnly))
        return true;
    out << "cannot open " << path << ": " << connection.lastError() << "\n";
    return false;
}

double middleValue(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Takes one of the values, without interpolating: of ten values, p = 0.95 gives index 9. p = 1
    // would give index 10, past the end, hence the limit. p must not be negative.
    return values.empty() ? 0.0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

Arguments readArguments(QCommandLineParser& parser, QCoreApplication& app, const QString& defaultRuns,
                        const QList<QCommandLineOption>& extra)
{
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    const QCommandLineOption runsOption(
        QStringLiteral("runs"), QStringLiteral("runs per figure"), QStringLiteral("N"), defaultRuns);
    parser.addOption(runsOption);
    parser.addOptions(extra);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    // showHelp does not return, so first() has a value here. Text that is no number reads as 0 and
    // becomes one run, which measure needs.
    return Arguments { parser.positionalArguments().first(), std::max(1, parser.value(runsOption).toInt()) };
}

void useSettingsFolder(const QString& folder)
{
    // Affects only QSettings objects made afterwards, so call it before any are created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void writeStartedSettings()
{
    common::writeSetting(QString(), QStringLiteral("Language"), QStringLiteral("1"));
    common::writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));
}

Figures measure(int runs, const std::function<void()>& run)
{
    QList<double> ms;
    QList<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const std::clock_t cpuStart = std::clock();
        timer.start();
        run();
        ms << double(timer.nsecsElapsed()) / 1e6;
        cpu << double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    // Needs at least one run, as empty lists have no middle or last element. The lists are sorted
    // separately, so the two medians may come from different runs.
    return Figures { ms.at(ms.size() / 2), ms.last(), cpu.at(cpu.size() / 2) };
}

void printResult(const char* key, const QString& label, double ms, int decimals, double goal, int runs)
{
    // The label goes in last, so that a percent sign and digit in it are not taken for a marker by
    // a later arg().
    QTextStream(stdout) << QStringLiteral("RESULT %1 %2 ms %3 - %4 %5\n")
                               .arg(QLatin1String(key))
                               .arg(ms, 0, 'f', decimals)
                               .arg(goal < 0 ? QStringLiteral("-") : QString::number(goal))
                               .arg(runs)
                               .arg(label);
}

} // namespace bench
