// bench_print DATABASE [--runs N] [--language N] [--out DIR] [--only list|cards|substances] [--kept]
//
// Times the printouts on a database (made with gen_fullsize and vantoris-tool create): the
// complete substance list, all cards per card code and all cards per substance, each written to a
// PDF file as `vantoris-tool print` writes it (pages streamed to the file as the run goes), and
// prints the median of N runs and the peak memory of the process; each figure also as a RESULT
// line for scripts/bench.sh. With --kept the document is built and kept whole first, as for the
// preview, and then rendered: the figures then say where the time goes (reading, composing and
// laying out the document; rendering the PDF) and the peak memory is that of a kept run.
//
// The floor is measured in the same run, on the same machine and load: a bare QPdfWriter writing
// 4,000 pages of 40 lines of 70 characters. The cards per substance (one page or more per card) are
// held to 1.25 times that floor; the other printouts to fixed limits.

#include "ChildRun.h"

#include "common/ProgressReporter.h"
#include "db/Connection.h"
#include "print/PageSetup.h"
#include "print/PrintDocument.h"
#include "print/PrintJob.h"
#include "print/PrintState.h"
#include "print/RunComposer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

struct Timing {
    double build = 0;  // query, rows or cards into the document, laid out over pages
    double render = 0; // PDF output (for a streamed run, the whole run)
    double cpu = 0;    // processor time of the whole run, which other work on a busy machine does not inflate
    int pages = 0;
    double total() const { return build + render; }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

Timing runStreamed(const print::PrintJob& job, const QString& pdf)
{
    Timing t;
    common::SilentProgress progress;
    print::setPrintCancelled(false);
    QElapsedTimer clock;
    const std::clock_t cpuStart = std::clock();
    clock.start();
    QString error;
    if (!print::writePrintoutPdf(job, print::defaultPageLayout(), pdf, progress, &t.pages, &error).printable() ||
        !error.isEmpty())
        t.pages = 0;
    t.render = clock.nsecsElapsed() / 1e9;
    t.cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return t;
}

Timing runKept(const print::PrintJob& job, const QString& pdf)
{
    Timing t;
    print::PrintDocument document;
    common::SilentProgress progress;
    print::setPrintCancelled(false);
    QElapsedTimer clock;
    const std::clock_t cpuStart = std::clock();
    clock.start();
    if (!print::buildPrintout(document, job, progress).printable())
        return t;
    t.pages = document.pageCount();
    t.build = clock.nsecsElapsed() / 1e9;
    clock.restart();
    if (!document.writePdf(pdf))
        t.pages = 0;
    t.render = clock.nsecsElapsed() / 1e9;
    t.cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return t;
}

// The floor: what Qt's PDF writer alone takes for 4,000 plain pages of 40 lines of 70 characters,
// at the resolution and paper the printouts use.
Timing runFloor(const QString& pdf)
{
    Timing t;
    QElapsedTimer clock;
    const std::clock_t cpuStart = std::clock();
    clock.start();
    {
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageLayout(print::defaultPageLayout());
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10);
        painter.setFont(font);
        const qreal lineHeight = writer.height() / 42.0;
        // Lines of words that change from line to line, as card text does.
        static const char* const words[]
            = {"water", "spray", "keep",     "upwind", "contain",    "spilled", "liquid", "with", "earth", "sand",
               "or",    "other", "material", "cool",   "containers", "exposed", "to",     "heat", "from",  "a"};
        unsigned seed = 1;
        for (int page = 0; page < 4000; ++page) {
            if (page > 0)
                writer.newPage();
            for (int line = 0; line < 40; ++line) {
                QString text;
                while (text.size() < 70) {
                    seed = seed * 1103515245u + 12345u;
                    text += QLatin1String(words[(seed >> 16) % 20]) + QLatin1Char(' ');
                }
                text.truncate(70);
                painter.drawText(QPointF(0, (line + 1) * lineHeight), text);
            }
        }
        painter.end();
    }
    t.pages = 4000;
    t.render = clock.nsecsElapsed() / 1e9;
    t.cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return t;
}

// The median of `runs` as text and as RESULT lines for scripts/bench.sh (key, value, unit, goal,
// floor, runs, label). A streamed run is held to `limit`; a kept run shows where the time goes,
// under keys of its own and without a goal.
// `floor` > 0: the limit is that many times the floor, both shown. Returns the median.
double report(QTextStream& out, const char* key, const QString& name, const std::vector<Timing>& runs, double limit,
              bool kept, double floor = 0)
{
    std::vector<double> build, render, total, cpu;
    for (const Timing& t : runs) {
        cpu.push_back(t.cpu);
        build.push_back(t.build);
        render.push_back(t.render);
        total.push_back(t.total());
    }
    const double m = median(total);
    const double factor = limit;
    if (floor > 0)
        limit = factor * floor;
    const QString resultKey = QString::fromLatin1(key) + (kept ? QStringLiteral(".kept") : QString());
    out << qSetFieldWidth(0) << name << (kept ? " (kept whole, then rendered)" : "") << ": median "
        << QString::number(m, 'f', 3) << " s over " << runs.size() << " runs";
    if (kept) {
        out << " (reading, composing and laying out " << QString::number(median(build), 'f', 3) << " s, PDF "
            << QString::number(median(render), 'f', 3)
            << " s), " << runs.front().pages << " pages\n";
    } else {
        out << ", " << runs.front().pages << " pages; limit " << QString::number(limit, 'f', 3) << " s";
        if (floor > 0)
            out << " (" << factor << " x the floor of " << QString::number(floor, 'f', 3) << " s; "
                << QString::number(m / floor, 'f', 2) << " x measured)";
        out << ": " << (m <= limit ? "met" : "MISSED") << "\n";
    }
    out << "RESULT " << resultKey << " " << QString::number(m, 'f', 3) << " s "
        << (kept ? QStringLiteral("-") : QString::number(limit, 'f', 3)) << " "
        << (floor > 0 && !kept ? QString::number(floor, 'f', 3) : QStringLiteral("-")) << " " << runs.size() << " "
        << name << (kept ? " (kept whole, then rendered; " : " (") << runs.front().pages << " pages)\n";
    if (floor > 0)
        out << "RESULT " << resultKey << ".ratio " << QString::number(m / floor, 'f', 2) << " x - - " << runs.size()
            << "   times the floor (goal " << factor << ")\n";
    if (kept) {
        const char* parts[] = {"build", "PDF"};
        const std::vector<double>* values[] = {&build, &render};
        for (int i = 0; i < 2; ++i)
            out << "RESULT " << resultKey << "." << parts[i] << " " << QString::number(median(*values[i]), 'f', 3)
                << " s - - " << runs.size() << "   of it " << parts[i] << "\n";
    }
    out << "RESULT " << resultKey << ".cpu " << QString::number(median(cpu), 'f', 3) << " s - - " << runs.size()
        << "   processor time of the whole printout\n";
    out.flush();
    return m;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("database file"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs per printout"),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("language code"),
                                            QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("folder for the PDF files"),
                                       QStringLiteral("DIR"), QDir::tempPath());
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("time one printout: list, cards or substances"),
                                        QStringLiteral("WHICH"));
    const QCommandLineOption keptOption(QStringLiteral("kept"),
                                        QStringLiteral("build and keep the whole document first, as for the preview"));
    parser.addOptions({runsOption, languageOption, outOption, onlyOption, keptOption});
    parser.process(app);
    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << "usage: bench_print DATABASE [--runs N] [--language N] [--out DIR] [--only list|cards|substances] [--kept]\n";
        return 2;
    }
    db::Connection connection;
    if (!connection.open(parser.positionalArguments().first(), db::Connection::OpenMode::ReadOnly)) {
        err << "cannot open " << parser.positionalArguments().first() << ": " << connection.lastError() << "\n";
        return 1;
    }
    const int runs = qMax(1, parser.value(runsOption).toInt());
    const auto language = qint16(parser.value(languageOption).toInt());
    const QDir out(parser.value(outOption));
    print::RunComposer composer(connection, language);

    print::PrintJob job;
    job.connection = &connection;
    job.languageCode = language;
    job.compose = composer.compose();
    QTextStream stdOut(stdout);
    const bool kept = parser.isSet(keptOption);
    const auto runOnce = kept ? runKept : runStreamed;

    // The floor first, measured as often as the printouts.
    double floor = 0;
    if (!kept) {
        std::vector<Timing> floorRuns;
        for (int i = 0; i < runs; ++i)
            floorRuns.push_back(runFloor(out.filePath(QStringLiteral("bench_floor.pdf"))));
        std::vector<double> floorTimes, floorCpu;
        for (const Timing& t : floorRuns) {
            floorTimes.push_back(t.render);
            floorCpu.push_back(t.cpu);
        }
        floor = median(floorTimes);
        stdOut << "floor, bare QPdfWriter, 4000 pages of 40 lines of 70 characters: median "
               << QString::number(floor, 'f', 3) << " s over " << runs << " runs\n";
        stdOut << "RESULT print.floor " << QString::number(floor, 'f', 3) << " s - - " << runs
               << " floor: bare QPdfWriter, 4000 pages of 40 x 70 characters\n";
        stdOut << "RESULT print.floor.cpu " << QString::number(median(floorCpu), 'f', 3) << " s - - " << runs
               << "   processor time of the floor\n";
        stdOut.flush();
    }

    // The three printouts timed, in this order: the figures' keys, names, goals and what fails. A
    // goal that is a multiple of the floor says so.
    struct Printout {
        const char* only;
        print::PrintChoice choice;
        int order;
        const char* key;
        const char* name;
        double limit;
        bool timesFloor;
        const char* failure;
        const char* pdf;
    };
    const Printout printouts[] = {
        {"list", print::PrintChoice::SubstanceList, 0, "print.list", "substance list to PDF", 1.2, false,
         "the substance list failed", "bench_list.pdf"},
        {"cards", print::PrintChoice::AllCards, 0, "print.cards", "all cards per card code to PDF", 1.0, false,
         "the card printout failed", "bench_cards.pdf"},
        {"substances", print::PrintChoice::AllSubstanceCards, 1, "print.substances", "all cards per substance to PDF",
         1.25, true, "the cards per substance failed", "bench_substances.pdf"},
    };
    const QString only = parser.value(onlyOption);
    for (const Printout& printout : printouts) {
        if (!only.isEmpty() && only != QLatin1String(printout.only))
            continue;
        job.choice = printout.choice;
        job.order = printout.order;
        std::vector<Timing> timings;
        for (int i = 0; i < runs; ++i)
            timings.push_back(runOnce(job, out.filePath(QLatin1String(printout.pdf))));
        if (timings.front().pages == 0) {
            err << printout.failure << "\n";
            return 1;
        }
        report(stdOut, printout.key, QLatin1String(printout.name), timings, printout.limit, kept,
               printout.timesFloor ? floor : 0);
    }

    const double peak = bench::processPeakMb();
    stdOut << "peak memory: " << (peak < 0 ? QStringLiteral("not measured on this platform")
                                          : QString::number(peak, 'f', 0) + QStringLiteral(" MB"))
           << (kept ? QStringLiteral("\n") : QStringLiteral("; limit 150 MB\n"));
    if (peak >= 0 && kept)
        stdOut << "RESULT print.peak.kept " << QString::number(peak, 'f', 1) << " MB - - " << runs
               << " peak memory of the printouts kept whole, as for the preview\n";
    else if (peak >= 0)
        stdOut << "RESULT print.peak " << QString::number(peak, 'f', 1) << " MB 150 - " << runs
               << " peak memory of the printouts\n";
    return 0;
}
