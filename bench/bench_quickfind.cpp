// bench_quickfind DATABASE [--runs N]
// bench_quickfind DATABASE --quality QUERIES
//
// Speed: times the quick find on a database: building its index, and 30 typical queries of 1 to
// 20 characters (codes, an orange plate, a name typed letter by letter, typing errors, words from
// the middle of names and from other languages), each the query of one keystroke. The queries are
// made from three substances of the database itself, found at fixed places of its list; a database
// that has none fit to make them from (no names of two words, no HIN, label or card code) is
// refused rather than timed with empty queries. Prints every query's median, the median over the
// queries, the slowest query, and as a comparison the same queries through the main window until
// the rows are in the grid and painted. Processor times are given beside wall times, since a busy
// machine inflates the latter.
//
// Quality (--quality): runs every query of QUERIES (the format is described at the top of
// bench/quickfind/eval-queries.txt) on the database and prints, per class of query and over all,
// how often the substance meant is the first row, among the first three, and the mean reciprocal
// rank; "nothing" queries count as right only when no row is listed. Every query that misses is
// listed with the rows that came first.
//
// Each figure also as a RESULT line (key, value, unit, goal, floor, runs, label) for
// scripts/bench.sh.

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
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <optional>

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

// A RESULT line whose value is not a time.
void figure(const char* key, const QString& label, double value, const char* unit, int decimals, double goal)
{
    QTextStream(stdout) << QStringLiteral("RESULT %1 %2 %3 %4 - 1 %5\n")
                               .arg(QLatin1String(key))
                               .arg(value, 0, 'f', decimals)
                               .arg(QLatin1String(unit))
                               .arg(goal < 0 ? QStringLiteral("-") : QString::number(goal))
                               .arg(label);
}

// ---------------------------------------------------------------------------------------------
// Speed

// One substance's facts, to make queries from.
struct Sample {
    QString un, hin, label, card, name, otherName;
};

// The language most names are in: the one the queries are typed in.
qint16 mainLanguage(db::Connection& c)
{
    db::Statement q = c.prepare(QStringLiteral(
        "select LanguageCode from Titles group by LanguageCode order by count(*) desc, LanguageCode limit 1"));
    return q.next() ? qint16(q.integer(0)) : qint16(1);
}

int wordsOfAtLeast(const QString& name, int letters)
{
    const QStringList words = search::foldedWords(name);
    return int(std::count_if(words.begin(), words.end(), [letters](const QString& w) { return w.size() >= letters; }));
}

// The substances of the database in ID order, each with its facts, its name in `language` and a
// name in another language.
QList<Sample> readSamples(db::Connection& c, qint16 language)
{
    QList<Sample> samples;
    db::Statement q = c.prepare(QStringLiteral(
        "select printf('%04d', s.NumberValue), s.HIN, s.Label, s.Reference, "
        "(select TitleName from Titles where TitleRef = s.TitleRef and LanguageCode = ?), "
        "(select TitleName from Titles where TitleRef = s.TitleRef and LanguageCode <> ? "
        " order by LanguageCode limit 1) "
        "from Substances as s order by s.ID"));
    q.bind(1, language).bind(2, language);
    while (q.next())
        samples << Sample{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)};
    return samples;
}

// The first sample from `fraction` of the list on that `fits`; none when no sample fits.
std::optional<Sample> pick(const QList<Sample>& samples, double fraction,
                           const std::function<bool(const Sample&)>& fits)
{
    const qsizetype start = qsizetype(double(samples.size()) * fraction);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const Sample& s = samples.at((start + i) % samples.size());
        if (fits(s))
            return s;
    }
    return std::nullopt;
}

// What a user types for a name: lower case, no accents, as far as `length` letters.
QString typed(const QString& name, int length)
{
    return search::foldText(name).left(length);
}

QString longestWord(const QString& name)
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
    const qsizetype i = w.size() / 3;
    w[i] = w[i] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    return w;
}

// Thirty typical queries from the database's own substances; empty, with `why` set, when the
// database has no substances fit to make them from.
QStringList typicalQueries(db::Connection& c, qint16 language, QString& why)
{
    const QList<Sample> samples = readSamples(c, language);
    auto named = [](const Sample& s) { return wordsOfAtLeast(s.name, 4) >= 2; };
    auto coded = [&named](const Sample& s) {
        return named(s) && !s.hin.trimmed().isEmpty() && !s.label.trimmed().isEmpty() && !s.card.trimmed().isEmpty();
    };
    const std::optional<Sample> a = pick(samples, 0.3, coded);
    const std::optional<Sample> b = pick(samples, 0.65, [&coded](const Sample& s) {
        return coded(s) && wordsOfAtLeast(s.otherName, 4) >= 1;
    });
    const std::optional<Sample> c3 = pick(samples, 0.8, [&named](const Sample& s) {
        return named(s) && wordsOfAtLeast(s.otherName, 4) >= 1;
    });
    if (!a || !b || !c3) {
        why = QStringLiteral("no substance has a name of two words of four letters or more in language %1 together "
                             "with a HIN, a label, a card code and a name in another language")
                  .arg(language);
        return {};
    }
    const QString wordA = longestWord(a->name);
    const QString wordB = longestWord(b->name);
    const QStringList namesA = search::foldedWords(a->name);
    const QStringList namesC = search::foldedWords(c3->name);
    const QStringList queries = {
        a->un.left(1),
        a->un.left(2),
        a->un,
        QStringLiteral("UN ") + a->un,
        a->hin + QStringLiteral("/") + a->un,
        a->hin,
        a->label,
        a->card.toLower(),
        typed(a->name, 1),
        typed(a->name, 2),
        typed(a->name, 3),
        typed(a->name, 5),
        typed(a->name, 8),
        typed(a->name, 12),
        typed(a->name, 16),
        typed(a->name, 20),
        swapped(wordA),
        missing(wordA),
        wrong(wordB),
        wordB.mid(2, 6),
        namesC.at(1) + QLatin1Char(' ') + namesC.at(0),
        typed(b->otherName, 12),
        typed(c3->otherName, 10),
        swapped(wordA) + QLatin1Char(' ') + missing(namesA.at(1)),
        swapped(wrong(typed(c3->name, 20))),
        QStringLiteral("x") + b->hin,
        wordB,
        wordB.left(4) + QLatin1Char(' ') + longestWord(c3->name).left(3),
        b->hin + QLatin1Char(' ') + b->un,
        QStringLiteral("qqqqzz"),
    };
    for (const QString& q : queries) {
        if (q.trimmed().isEmpty()) {
            why = QStringLiteral("a query made from the database's substances is empty");
            return {};
        }
    }
    return queries;
}

int runSpeed(const QString& database, db::Connection& connection, search::QuickFindIndex& index, int runs,
             double firstBuild)
{
    QTextStream out(stdout);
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

    const qint16 language = mainLanguage(connection);
    QString why;
    const QStringList queries = typicalQueries(connection, language, why);
    if (queries.isEmpty()) {
        out << "cannot make the typical queries from " << database << ": " << why << "\n";
        return 2;
    }

    out << "\nquery (language " << language << ")                       rows   median ms  slowest ms  processor ms\n";
    QList<double> medians;
    QList<double> cpuMedians;
    double worst = 0;
    double slowestRun = 0;
    QString worstQuery;
    for (const QString& q : queries) {
        int rows = 0;
        const Figures f = measure(runs, [&] { rows = int(index.find(q, language).size()); });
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
    out.flush();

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

// ---------------------------------------------------------------------------------------------
// Quality

// Result columns the expectations are checked against (default column order).
constexpr int unColumn = 0;
constexpr int hinColumn = 2;
constexpr int labelColumn = 3;
constexpr int cardColumn = 5;

struct EvalQuery {
    int line = 0;
    QString kind; // the class of the query
    qint16 language = 1;
    QStringList expected; // empty: nothing may be listed
    QString text;
};

// Reads the queries file; false with `error` set when it cannot be read or a line is malformed.
bool readQueries(const QString& path, QList<EvalQuery>& queries, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        bool languageOk = false;
        EvalQuery q;
        q.line = lineNumber;
        if (fields.size() >= 4) {
            q.kind = fields.at(0).trimmed();
            q.language = qint16(fields.at(1).trimmed().toInt(&languageOk));
            const QString expected = fields.at(2).simplified();
            if (expected != QLatin1String("nothing"))
                q.expected = expected.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            q.text = line.section(QLatin1Char('|'), 3);
        }
        const bool nothing = fields.size() >= 4 && fields.at(2).simplified() == QLatin1String("nothing");
        if (fields.size() < 4 || q.kind.isEmpty() || !languageOk || (q.expected.isEmpty() && !nothing)
            || q.text.trimmed().isEmpty()) {
            error = QStringLiteral("%1 line %2: expected CLASS|LANGUAGE|EXPECTED|TEXT").arg(path).arg(lineNumber);
            return false;
        }
        queries << q;
    }
    if (queries.isEmpty()) {
        error = QStringLiteral("%1 holds no queries").arg(path);
        return false;
    }
    return true;
}

// True when `row` is what one of `expected` means.
bool isMeant(const QStringList& row, const QStringList& expected)
{
    auto cell = [&row](int column) { return column < row.size() ? row.at(column).trimmed() : QString(); };
    for (const QString& e : expected) {
        if (e.startsWith(QLatin1String("card:"))) {
            if (cell(cardColumn).compare(e.mid(5), Qt::CaseInsensitive) == 0)
                return true;
        } else if (e.startsWith(QLatin1String("hin:"))) {
            if (cell(hinColumn).compare(e.mid(4), Qt::CaseInsensitive) == 0)
                return true;
        } else if (e.startsWith(QLatin1String("label:"))) {
            if (cell(labelColumn).split(QLatin1Char('+')).contains(e.mid(6)) || cell(labelColumn) == e.mid(6))
                return true;
        } else if (cell(unColumn).toInt() == e.toInt()) {
            return true;
        }
    }
    return false;
}

struct Tally {
    int queries = 0;
    int first = 0;
    int firstThree = 0;
    double reciprocalRanks = 0;
    void add(int rank) // 0: not found
    {
        ++queries;
        first += rank == 1;
        firstThree += rank >= 1 && rank <= 3;
        reciprocalRanks += rank > 0 ? 1.0 / rank : 0.0;
    }
    double percent(int n) const { return queries > 0 ? 100.0 * n / queries : 0.0; }
    double mrr() const { return queries > 0 ? reciprocalRanks / queries : 0.0; }
};

int runQuality(const QString& queriesPath, const search::QuickFindIndex& index)
{
    QTextStream out(stdout);
    QList<EvalQuery> queries;
    QString error;
    if (!readQueries(queriesPath, queries, error)) {
        out << error << "\n";
        return 2;
    }
    out << QStringLiteral("index: %1 substances, %2 titles; %3 queries from %4\n\n")
               .arg(index.substanceCount())
               .arg(index.titleCount())
               .arg(queries.size())
               .arg(queriesPath);

    QStringList kinds; // in the order of the file
    QMap<QString, Tally> byKind;
    Tally all;
    int nothingListed = 0;
    QStringList misses;
    for (const EvalQuery& q : queries) {
        const search::SearchResult r = search::quickFind(index, q.text, q.language);
        int rank = 0;
        if (q.expected.isEmpty()) {
            rank = r.rows.isEmpty() ? 1 : 0;
            nothingListed += r.rows.isEmpty() ? 0 : 1;
        } else {
            for (qsizetype i = 0; i < r.rows.size() && rank == 0; ++i) {
                if (isMeant(r.rows.at(i), q.expected))
                    rank = int(i) + 1;
            }
        }
        if (!kinds.contains(q.kind))
            kinds << q.kind;
        byKind[q.kind].add(rank);
        all.add(rank);
        if (rank != 1) {
            QStringList firstRows;
            for (qsizetype i = 0; i < r.rows.size() && i < 3; ++i)
                firstRows << r.rows.at(i).at(unColumn) + QLatin1Char(' ')
                        + r.rows.at(i).at(search::nameColumn).left(50);
            misses << QStringLiteral("  %1 \"%2\" (language %3) means %4: %5; first rows: %6")
                          .arg(q.kind, q.text)
                          .arg(q.language)
                          .arg(q.expected.isEmpty() ? QStringLiteral("nothing") : q.expected.join(QLatin1Char(' ')))
                          .arg(rank == 0 ? QStringLiteral("not listed") : QStringLiteral("row %1").arg(rank))
                          .arg(firstRows.isEmpty() ? QStringLiteral("none") : firstRows.join(QStringLiteral("; ")));
        }
    }

    out << "class        queries   first  first three    MRR\n";
    auto line = [&out](const QString& name, const Tally& t) {
        out << QStringLiteral("%1 %2 %3 % %4 % %5\n")
                   .arg(name, -12)
                   .arg(t.queries, 7)
                   .arg(t.percent(t.first), 6, 'f', 1)
                   .arg(t.percent(t.firstThree), 10, 'f', 1)
                   .arg(t.mrr(), 8, 'f', 3);
    };
    for (const QString& kind : kinds)
        line(kind, byKind.value(kind));
    line(QStringLiteral("all"), all);
    out << "\n" << (misses.isEmpty() ? QStringLiteral("no misses") : QStringLiteral("misses:")) << "\n";
    for (const QString& m : misses)
        out << m << "\n";
    out.flush();

    figure("quickfind.quality.not_first", QStringLiteral("quick find, evaluation set: meant substance not first"),
           100.0 - all.percent(all.first), "%", 1, 3);
    figure("quickfind.quality.not_top3", QStringLiteral("  not among the first three"),
           100.0 - all.percent(all.firstThree), "%", 1, 1);
    figure("quickfind.quality.nothing_listed", QStringLiteral("  \"nothing\" queries that list rows"), nothingListed,
           "queries", 0, 0);
    figure("quickfind.quality.mrr", QStringLiteral("  mean reciprocal rank"), all.mrr(), "MRR", 3, -1);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption qualityOption(QStringLiteral("quality"),
                                           QStringLiteral("rank the queries of FILE instead of timing"),
                                           QStringLiteral("FILE"));
    const bench::Arguments arguments = bench::readArguments(parser, app, QStringLiteral("31"), {qualityOption});
    const QString database = arguments.database;

    QTemporaryDir settingsDir;
    bench::useSettingsFolder(settingsDir.path());
    bench::writeStartedSettings();
    common::loadSettings();

    QTextStream out(stdout);
    db::Connection connection;
    if (!bench::openReadOnly(connection, database, out))
        return 2;

    // Building the index (the first build also fills the folding table, once per process).
    search::QuickFindIndex index;
    QElapsedTimer first;
    first.start();
    if (!index.build(connection)) {
        out << "the index could not be built: " << index.error() << "\n";
        return 2;
    }
    const double firstBuild = double(first.nsecsElapsed()) / 1e6;
    out.flush();
    if (parser.isSet(qualityOption))
        return runQuality(parser.value(qualityOption), index);
    return runSpeed(database, connection, index, arguments.runs, firstBuild);
}
