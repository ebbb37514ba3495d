// bench_quickfind DATABASE [--runs N]
//
// Times the quick find on a database: building its index, and 30 typical queries of 1 to 20
// characters (codes, an orange plate, a name typed letter by letter, typing errors, words from the
// middle of names and from other languages), each the query of one keystroke. Prints every query's
// median, the median over the queries, the slowest query, and as a comparison the same queries
// through the main window until the rows are in the grid and painted. Processor times are given
// beside wall times, since a busy machine inflates the latter. Each figure also as a RESULT line
// (key, value, unit, goal, floor, runs, label) for scripts/bench.sh.

#include "BenchSupport.h"

#include "app/MainWindow.h"
#include "common/Settings.h"
#include "db/Connection.h"
#include "search/QuickFindBox.h"
#include "search/QuickFindIndex.h"
#include "search/ResultsGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

using bench::Figures;
using bench::measure;

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void result(const char* key, const QString& label, double value, double goal, int runs)
{
    bench::printResult(key, label, value, 3, goal, runs);
}

// One substance's facts, to make queries from.
struct Sample {
    QString un, hin, label, card, english, german, french;
};

Sample sample(db::Connection& c, int id)
{
    Sample s;
    db::Statement q = c.prepare(QStringLiteral(
        "select printf('%04d', s.NumberValue), s.HIN, s.Label, s.Reference, "
        "(select TitleName from Titles where TitleRef = s.TitleRef and LanguageCode = 1), "
        "(select TitleName from Titles where TitleRef = s.TitleRef and LanguageCode = 2), "
        "(select TitleName from Titles where TitleRef = s.TitleRef and LanguageCode = 3) "
        "from Substances as s where s.ID = ?"));
    q.bind(1, id);
    if (q.next())
        s = Sample{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6)};
    return s;
}

// What a user types for a name: lower case, no accents, as far as `length` letters.
QString typed(const QString& name, int length)
{
    return search::foldText(name).left(length);
}

QString firstWord(const QString& name)
{
    const QStringList words = search::foldedWords(name);
    QString longest;
    for (const QString& w : words) {
        if (w.size() > longest.size())
            longest = w;
    }
    return longest;
}

QString swapped(QString w) // two letters in the middle swapped
{
    const qsizetype i = w.size() / 2;
    if (i >= 1)
        std::swap(w[i - 1], w[i]);
    return w;
}

QString missing(QString w) // a letter left out
{
    return w.remove(w.size() / 2, 1);
}

QString wrong(QString w) // a wrong letter
{
    // A small database may have no word to pick: nothing to get wrong.
    if (w.isEmpty())
        return w;
    const qsizetype i = w.size() / 3;
    w[i] = w[i] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    return w;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const bench::Arguments arguments = bench::readArguments(parser, app, QStringLiteral("31"));
    const QString database = arguments.database;
    const int runs = arguments.runs;

    QTemporaryDir settingsDir;
    bench::useSettingsFolder(settingsDir.path());
    bench::writeStartedSettings();
    common::loadSettings();

    QTextStream out(stdout);
    db::Connection connection;
    if (!connection.open(database, db::Connection::OpenMode::ReadOnly)) {
        out << "cannot open " << database << "\n";
        return 2;
    }

    // Building the index (the first build also fills the folding table, once per process).
    search::QuickFindIndex index;
    QElapsedTimer first;
    first.start();
    if (!index.build(connection)) {
        out << "the index could not be built: " << index.error() << "\n";
        return 2;
    }
    const double firstBuild = double(first.nsecsElapsed()) / 1e6;
    const Figures build = measure(std::max(5, runs / 3), [&] { (void)index.build(connection); });
    out << QStringLiteral("index: %1 substances, %2 titles, %3 distinct words\n")
               .arg(index.substanceCount())
               .arg(index.titleCount())
               .arg(index.wordCount());
    out << QStringLiteral("index build: median %1 ms, slowest %2 ms, processor median %3 ms, first build %4 ms\n")
               .arg(build.median, 0, 'f', 1)
               .arg(build.slowest, 0, 'f', 1)
               .arg(build.cpuMedian, 0, 'f', 1)
               .arg(firstBuild, 0, 'f', 1);

    // Thirty typical queries from the data itself.
    const Sample a = sample(connection, 1234);
    const Sample b = sample(connection, 2718);
    const Sample c = sample(connection, 3141);
    const QString wordA = firstWord(a.english);
    const QString wordB = firstWord(b.english);
    const QStringList namesA = search::foldedWords(a.english);
    const QStringList namesC = search::foldedWords(c.english);
    const QStringList queries = {
        QStringLiteral("1"),
        a.un.left(2),
        a.un,
        QStringLiteral("UN ") + a.un,
        a.hin + QStringLiteral("/") + a.un,
        a.hin,
        a.label,
        a.card.toLower(),
        typed(a.english, 1),
        typed(a.english, 2),
        typed(a.english, 3),
        typed(a.english, 5),
        typed(a.english, 8),
        typed(a.english, 12),
        typed(a.english, 16),
        typed(a.english, 20),
        swapped(wordA),
        missing(wordA),
        wrong(wordB),
        wordB.mid(2, 6),
        namesC.size() > 1 ? namesC.at(1) + QLatin1Char(' ') + namesC.at(0) : namesC.value(0),
        typed(b.german, 12),
        typed(c.french, 10),
        swapped(wordA) + QLatin1Char(' ') + missing(namesA.value(1, wordB)),
        swapped(wrong(typed(c.english, 20))),
        QStringLiteral("x") + b.hin,
        QStringLiteral("liquid"),
        QStringLiteral("solution"),
        b.hin + QLatin1Char(' ') + b.un,
        QStringLiteral("qqqqzz"),
    };

    out << "\nquery (language 1)                       rows   median ms  slowest ms  processor ms\n";
    QList<double> medians;
    QList<double> cpuMedians;
    double worst = 0;
    double slowestRun = 0;
    QString worstQuery;
    for (const QString& q : queries) {
        int rows = 0;
        const Figures f = measure(runs, [&] { rows = int(index.find(q, 1).size()); });
        medians << f.median;
        cpuMedians << f.cpuMedian;
        slowestRun = std::max(slowestRun, f.slowest);
        if (f.median > worst) {
            worst = f.median;
            worstQuery = q;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QStringLiteral("\"%1\"").arg(q).left(40), -40)
                   .arg(rows, 5)
                   .arg(f.median, 11, 'f', 3)
                   .arg(f.slowest, 11, 'f', 3)
                   .arg(f.cpuMedian, 13, 'f', 3);
    }
    const double median = medianOf(medians);
    out << QStringLiteral("\n%1 queries: median %2 ms (processor %3 ms), slowest query \"%4\" %5 ms\n")
               .arg(queries.size())
               .arg(median, 0, 'f', 3)
               .arg(medianOf(cpuMedians), 0, 'f', 3)
               .arg(worstQuery)
               .arg(worst, 0, 'f', 3);

    // The same keystrokes through the window: query, rows into the grid, grid painted.
    MainWindow window;
    window.dbConnect(database);
    window.show();
    QApplication::processEvents();
    auto* box = window.findChild<search::QuickFindBox*>(QStringLiteral("txtQuickFind"));
    auto* grid = window.findChild<search::ResultsGrid*>(QStringLiteral("mshSearchRes"));
    (void)box->index();
    QList<double> windowMedians;
    for (const QString& q : queries) {
        box->setText(q);
        const Figures f = measure(std::max(3, runs / 3), [&] {
            box->findNow();
            grid->viewport()->repaint();
        });
        windowMedians << f.median;
    }
    const double windowMedian = medianOf(windowMedians);
    const double windowWorst = *std::max_element(windowMedians.begin(), windowMedians.end());
    out << QStringLiteral("through the window into the grid: median %1 ms, slowest query %2 ms\n")
               .arg(windowMedian, 0, 'f', 2)
               .arg(windowWorst, 0, 'f', 2);

    result("quickfind.build", QStringLiteral("quick find: building the index"), build.median, 150,
           std::max(5, runs / 3));
    result("quickfind.build_cpu", QStringLiteral("  of it processor time"), build.cpuMedian, -1, std::max(5, runs / 3));
    result("quickfind.median", QStringLiteral("quick find: median of 30 typical queries"), median, 2, runs);
    result("quickfind.median_cpu", QStringLiteral("  of it processor time"), medianOf(cpuMedians), -1, runs);
    result("quickfind.worst", QStringLiteral("quick find: slowest of the 30 queries (its median)"), worst, 10, runs);
    result("quickfind.slowest_run", QStringLiteral("  slowest single run of any query"), slowestRun, -1, runs);
    result("quickfind.window", QStringLiteral("  median through the window into the grid"), windowMedian, -1,
           std::max(3, runs / 3));
    result("quickfind.window_worst", QStringLiteral("  slowest through the window into the grid"), windowWorst, -1,
           std::max(3, runs / 3));
    return 0;
}
