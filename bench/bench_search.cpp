// bench_search DATABASE [--runs N]
//
// Times, through the real main window, each kind of search from pressing Find Now until the rows
// are in the grid and painted (name picked from the list, typed beginning of a name, UN number, all
// five criteria), dbConnect, start-up until the main window is shown, and opening a card by
// double-clicking a row of the grid until the card window is shown and painted (with the card
// window closed before, and with it already open). Prints the median and the slowest of N runs of
// each, and each figure as a RESULT line (key, value, unit, goal, floor, runs, label) for
// scripts/bench.sh.
//
// bench_search DATABASE --show NAME   shows the window after searching for NAME (for screenshots).
// bench_search DATABASE --startup-once   one start-up in a fresh process, then ends (timed by the parent).

#include "BenchSupport.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "card/CardWindow.h"
#include "common/Settings.h"
#include "search/ResultsGrid.h"
#include "search/SearchQuery.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <QWindow>

#include <algorithm>

namespace {

using bench::Figures;
using bench::measure;

// goal < 0: a figure shown for comparison, with no goal of its own.
void print(const QString& what, const Figures& f, double goal)
{
    QTextStream(stdout) << QStringLiteral("%1 median %2 ms, slowest %3 ms%4 %5%6\n")
                               .arg(what, -48)
                               .arg(f.median, 0, 'f', 2)
                               .arg(f.slowest, 0, 'f', 2)
                               .arg(f.cpuMedian < 0 ? QString()
                                                    : QStringLiteral(", processor median %1 ms").arg(f.cpuMedian, 0, 'f', 2))
                               .arg(goal < 0 ? QStringLiteral("(no goal)")
                                             : QStringLiteral("(goal %1 ms)").arg(goal))
                               .arg(goal < 0 || f.median <= goal ? QString() : QStringLiteral("  OVER"));
}

void result(const char* key, const QString& label, const Figures& f, double goal, int runs)
{
    bench::printResult(key, label, f.median, 2, goal, runs);
}

// Double-clicks row `row` of the grid and waits until the card window is shown and painted.
// Returns false when no card window came up.
bool openCard(search::ResultsGrid& grid, int row)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, 1));
    // The whole gesture: first press and release, then the second press (the double-click event).
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QElapsedTimer patience;
    patience.start();
    for (;;) {
        card::CardWindow* window = card::CardWindow::instance();
        if (window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed())
            break;
        if (patience.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents();
    }
    // Everything posted by showing it (layout, expose), then the card text and its hazard band painted.
    QCoreApplication::processEvents();
    card::CardWindow::instance()->findChild<QTextEdit*>(QStringLiteral("rtbCard"))->viewport()->repaint();
    if (QWidget* band = card::CardWindow::instance()->findChild<QWidget*>(QStringLiteral("hazardBand")))
        band->repaint();
    return true;
}

void closeCardWindow()
{
    card::CardWindow::closeCardWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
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
    const QCommandLineOption showOption(QStringLiteral("show"), QStringLiteral("show after searching"),
                                        QStringLiteral("NAME"));
    const QCommandLineOption onceOption(QStringLiteral("startup-once"), QStringLiteral("one start-up, then end"));
    const bench::Arguments arguments = bench::readArguments(parser, app, QStringLiteral("30"), {showOption, onceOption});
    const QString database = arguments.database;
    const int runs = arguments.runs;

    // Settings of our own: language 1, disclaimer accepted, nothing written to the user's store.
    QTemporaryDir settingsDir;
    if (qEnvironmentVariableIsEmpty("VANTORIS_BENCH_KEEP_SETTINGS"))
        bench::useSettingsFolder(settingsDir.path());
    bench::writeStartedSettings();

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
    out << "database " << database << ", " << runs << " runs each" << Qt::endl;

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
        const Figures f{ms.at(ms.size() / 2), ms.last()};
        print(QStringLiteral("start-up, fresh process"), f, 500);
        result("search.startup", QStringLiteral("start-up to main window shown (fresh process)"), f,
               500, int(ms.size()));
    }
    {
        const Figures f = measure(runs, [&] {
            std::unique_ptr<MainWindow> w = app::startUp(database);
            QApplication::processEvents();
        });
        print(QStringLiteral("start-up in process (load to shown)"), f, -1);
        result("search.startup_inproc", QStringLiteral("  of it in process: load to shown"), f, -1, runs);
    }

    common::loadSettings();
    MainWindow w;
    w.show();
    {
        const Figures f = measure(runs, [&] { w.dbConnect(database); });
        print(QStringLiteral("dbConnect"), f, 100);
        result("search.dbconnect", QStringLiteral("dbConnect"), f, 100, runs);
    }

    // Criteria taken from the database itself: a name from the middle of the list, its first
    // letters typed, and the substance's other values.
    auto* names = w.findChild<QComboBox*>(QStringLiteral("dcName"));
    const QString name = names->itemText(names->count() / 2);
    auto* grid = w.findChild<search::ResultsGrid*>(QStringLiteral("mshSearchRes"));
    auto* cmdFind = w.findChild<QPushButton*>(QStringLiteral("cmdFind"));
    find(w, named(name));
    cmdFind->click();
    Criteria all{name, grid->cellText(0, 0), grid->cellText(0, 2), grid->cellText(0, 3), grid->cellText(0, 5), true};
    struct Kind {
        const char* key;
        QString what;
        Criteria criteria;
        double goal;
    };
    const QList<Kind> kinds = {
        {"search.name_entry", QStringLiteral("name picked from the list"), named(name), 5},
        {"search.prefix", QStringLiteral("typed beginning of a name"), named(name.left(3).toLower()), 5},
        {"search.un", QStringLiteral("UN number"), numbered(all.un), 5},
        {"search.all5", QStringLiteral("all five criteria"), all, 5},
        {"search.one_letter", QStringLiteral("one letter typed (many rows)"), named(name.left(1).toLower()), -1},
    };
    for (const auto& [key, what, criteria, goal] : kinds) {
        find(w, criteria);
        const Figures f = measure(runs, [&] {
            cmdFind->click();
            grid->viewport()->repaint();
        });
        const QString label = QStringLiteral("search: %1 (%2 rows)").arg(what).arg(w.resultCount());
        print(label, f, goal);
        result(key, label, f, goal, runs);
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
        print(QStringLiteral("  query only"), q, -1);
    }

    // Opening a card: a double-click on a row of the many-row search, a different row each time.
    find(w, named(name.left(1).toLower()));
    cmdFind->click();
    QApplication::processEvents();
    const int lastShown = grid->rowAt(grid->viewport()->height() - 1); // -1: all rows fit
    const int visibleRows = std::max(1, lastShown < 0 ? int(w.resultCount()) : lastShown);
    int row = 0;
    bool opened = true;
    // From a closed window every time: the window is loaded, filled and shown.
    QList<double> coldMs;
    for (int i = 0; i < runs && opened; ++i) {
        closeCardWindow();
        if (card::CardWindow::instance()) {
            out << "the card window did not go away when closed\n";
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        opened = openCard(*grid, row++ % visibleRows);
        coldMs << double(timer.nsecsElapsed()) / 1e6;
    }
    if (!opened) {
        out << "no card window came up after a double-click\n";
        return 1;
    }
    std::sort(coldMs.begin(), coldMs.end());
    const Figures closedBefore{coldMs.at(coldMs.size() / 2), coldMs.last()};
    print(QStringLiteral("card by double-click, window closed before"), closedBefore, 50);
    result("card.open", QStringLiteral("card with its band by double-click to window shown (closed before)"), closedBefore,
           50, runs);
    // With the window left open, the next double-click only replaces its content.
    const Figures open = measure(runs, [&] { opened = opened && openCard(*grid, row++ % visibleRows); });
    print(QStringLiteral("card by double-click, window already open"), open, 50);
    result("card.open_replace", QStringLiteral("card by double-click, window already open"), open, 50, runs);
    closeCardWindow();
    return opened ? 0 : 1;
}
