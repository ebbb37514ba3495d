// bench_search DATABASE [--runs N]
//
// Times, through the real main window, each kind of search from pressing Find Now until the rows
// are in the grid and painted (name picked from the list, typed beginning of a name, UN number, all
// five criteria), dbConnect, and start-up until the main window is shown. Prints the median and the
// slowest of N runs of each.
//
// bench_search DATABASE --show NAME   shows the window after searching for NAME (for screenshots).
// bench_search DATABASE --startup-once   one start-up in a fresh process, then ends (timed by the parent).

#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "search/ResultsGrid.h"
#include "search/SearchQuery.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

struct Figures {
    double median = 0;
    double slowest = 0;
    double cpuMedian = -1; // processor time, which other work on a busy machine does not inflate
};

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
    return Figures{ms.at(ms.size() / 2), ms.last(), cpu.at(cpu.size() / 2)};
}

void print(const QString& what, const Figures& f, double goal)
{
    QTextStream(stdout) << QStringLiteral("%1 median %2 ms, slowest %3 ms%4 (goal %5 ms)%6\n")
                               .arg(what, -48)
                               .arg(f.median, 0, 'f', 2)
                               .arg(f.slowest, 0, 'f', 2)
                               .arg(f.cpuMedian < 0 ? QString()
                                                    : QStringLiteral(", processor median %1 ms").arg(f.cpuMedian, 0, 'f', 2))
                               .arg(goal)
                               .arg(f.median <= goal ? QString() : QStringLiteral("  OVER"));
}

struct Criteria {
    QString name, un, hin, label, tavc;
    bool all = false;
};

Criteria named(const QString& name)
{
    Criteria c;
    c.name = name;
    return c;
}

Criteria numbered(const QString& un)
{
    Criteria c;
    c.un = un;
    return c;
}

void find(MainWindow& w, const Criteria& c)
{
    w.findChild<QComboBox*>(QStringLiteral("dcName"))->setEditText(c.name);
    w.findChild<QComboBox*>(QStringLiteral("dcUNNumber"))->setEditText(c.un);
    w.findChild<QComboBox*>(QStringLiteral("dcHIN"))->setEditText(c.hin);
    w.findChild<QComboBox*>(QStringLiteral("dcADRLabel"))->setEditText(c.label);
    w.findChild<QComboBox*>(QStringLiteral("dcTAVC"))->setEditText(c.tavc);
    w.findChild<QRadioButton*>(c.all ? QStringLiteral("opt1_1") : QStringLiteral("opt1_0"))->setChecked(true);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs per figure"), QStringLiteral("N"),
                                        QStringLiteral("30"));
    const QCommandLineOption showOption(QStringLiteral("show"), QStringLiteral("show after searching"),
                                        QStringLiteral("NAME"));
    const QCommandLineOption onceOption(QStringLiteral("startup-once"), QStringLiteral("one start-up, then end"));
    parser.addOptions({runsOption, showOption, onceOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString database = parser.positionalArguments().first();
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // Settings of our own: language 1, disclaimer accepted, nothing written to the user's store.
    QTemporaryDir settingsDir;
    if (qEnvironmentVariableIsEmpty("VANTORIS_BENCH_KEEP_SETTINGS")) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    }
    settings::writeSetting(QString(), QStringLiteral("Language"), QStringLiteral("1"));
    settings::writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));

    if (parser.isSet(onceOption)) {
        std::unique_ptr<MainWindow> w = app::startUp(database);
        QApplication::processEvents();
        return w ? 0 : 1;
    }
    if (parser.isSet(showOption)) {
        std::unique_ptr<MainWindow> w = app::startUp(database);
        if (!w)
            return 1;
        find(*w, named(parser.value(showOption)));
        w->findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
        return app.exec();
    }

    QTextStream out(stdout);
    out << "database " << database << ", " << runs << " runs each\n";

    // Start-up in a fresh process each time: program start to main window shown.
    {
        QList<double> ms;
        for (int i = 0; i < std::min(runs, 10); ++i) {
            QElapsedTimer timer;
            timer.start();
            const int rc = QProcess::execute(QCoreApplication::applicationFilePath(),
                                             {database, QStringLiteral("--startup-once"), QStringLiteral("-platform"),
                                              QStringLiteral("offscreen")});
            if (rc != 0) {
                out << "start-up failed\n";
                return 1;
            }
            ms << double(timer.nsecsElapsed()) / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        print(QStringLiteral("start-up, fresh process"), Figures{ms.at(ms.size() / 2), ms.last()}, 500);
    }
    print(QStringLiteral("start-up in process (load to shown)"), measure(runs, [&] {
              std::unique_ptr<MainWindow> w = app::startUp(database);
              QApplication::processEvents();
          }),
          500);

    settings::loadSettings();
    MainWindow w;
    w.show();
    print(QStringLiteral("dbConnect"), measure(runs, [&] { w.dbConnect(database); }), 100);

    // Criteria taken from the database itself: a name from the middle of the list, its first
    // letters typed, and the substance's other values.
    auto* names = w.findChild<QComboBox*>(QStringLiteral("dcName"));
    const QString name = names->itemText(names->count() / 2);
    auto* grid = w.findChild<search::ResultsGrid*>(QStringLiteral("mshSearchRes"));
    auto* cmdFind = w.findChild<QPushButton*>(QStringLiteral("cmdFind"));
    find(w, named(name));
    cmdFind->click();
    Criteria all{name, grid->cellText(0, 0), grid->cellText(0, 2), grid->cellText(0, 3), grid->cellText(0, 5), true};
    const QList<QPair<QString, Criteria>> kinds = {
        {QStringLiteral("name picked from the list"), named(name)},
        {QStringLiteral("typed beginning of a name"), named(name.left(3).toLower())},
        {QStringLiteral("UN number"), numbered(all.un)},
        {QStringLiteral("all five criteria"), all},
        {QStringLiteral("one letter typed (many rows)"), named(name.left(1).toLower())},
    };
    for (const auto& [what, criteria] : kinds) {
        find(w, criteria);
        const Figures f = measure(runs, [&] {
            cmdFind->click();
            grid->viewport()->repaint();
        });
        print(QStringLiteral("search: %1 (%2 rows)").arg(what).arg(w.resultCount()), f, 5);
        // The query alone, without the grid, for comparison.
        // A structured binding cannot be captured before C++20: name it.
        const auto& c = criteria;
        const Figures q = measure(runs, [&] {
            search::SearchCriteria sc;
            sc.nameText = c.name;
            sc.nameIsEntry = names->findText(c.name) > 0;
            sc.unNumber = c.un;
            sc.hin = c.hin;
            sc.adrLabel = c.label;
            sc.tavc = c.tavc;
            sc.matchAll = c.all;
            (void)search::runSearch(w.session().connection(), sc, 1, grid->columnOrder());
        });
        print(QStringLiteral("  query only"), q, 5);
    }
    return 0;
}
