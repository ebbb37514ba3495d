// Drawing the hazard band of a substance, as the card window paints it: prints the median and other
// figures of repeated runs, and RESULT lines for scripts/bench.sh.
// usage: bench_band DATABASE [--runs N]
#include "../BenchSupport.h"

#include "card/HazardFacts.h"
#include "card/HazardPainter.h"
#include "common/NumberText.h"
#include "db/Connection.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <ctime>
#include <vector>

using bench::middleValue;
using bench::percentile;

// Picks a substance for each run, reads its band from the database and paints that band at two
// sizes into one off-screen image, timing the read and each painting separately. The IDs and the
// language are fetched before the loop, so their cost stays out of the figures. Bad arguments end
// with exit code 2; a database that cannot be opened, holds no substances or fails a read gives 1.
int main(int argc, char* argv[])
{
    // Has to precede the application object, because Qt chooses its platform plugin while
    // QGuiApplication is constructed.
    bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QString path;
    QStringList args;
    if (!bench::splitArguments(app, path, args, out, "usage: bench_band DATABASE [--runs N]"))
        return 2;
    int runs = 1000;
    // Options come in pairs of name and value: a last name without a value is ignored, and an
    // unknown name is skipped with its value.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, common::int32AtStart(args[i + 1], runs));
    }
    db::Connection connection;
    if (!bench::openReadOnly(connection, path, out))
        return 1;
    std::vector<int> ids;
    {
        db::Statement s = connection.prepare(QStringLiteral("select ID from Substances order by ID"));
        while (s.next())
            ids.push_back(int(s.integer(0)));
    }
    if (ids.empty()) {
        out << "no substances\n";
        return 1;
    }
    const card::HinLanguage language = card::bandLanguage(connection, 1);

    // The card window's band at 100 % (80 pixels, 107 with the water warning) on a window about
    // 600 pixels wide, and at 300 % on a wide window.
    struct Size {
        int width;
        int height;
    };
    const Size sizes[] = {{600, 80}, {1400, 240}};
    std::vector<double> read, draw, drawLarge, cpu;
    int failures = 0;
    // Large enough for both sizes: 240 * 4 / 3 = 320 is the tallest band. Made once, so no
    // painting time includes its allocation.
    QImage image(1400, 320, QImage::Format_ARGB32_Premultiplied);
    const card::BandColours colours{QColor(255, 255, 255), QColor(0, 0, 0)};
    for (int run = 0; run < runs; ++run) {
        // Strides through the list so that neighbouring runs use distant substances: with 4000
        // IDs, runs 0, 1, 2 take indexes 0, 3919, 3838. The cast comes first because the product
        // would overflow an int after about 271,000 runs.
        const int id = ids[size_t(run) * 7919 % ids.size()];
        QElapsedTimer t;
        t.start();
        const std::optional<card::HazardBand> band = card::readHazardBand(connection, id, language);
        read.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!band) {
            // The read time is already recorded, but the drawing lists get no sample for this run.
            ++failures;
            continue;
        }
        for (const Size& size : sizes) {
            const int height = card::reactsDangerouslyWithWater(band->hin) ? size.height * 4 / 3 : size.height;
            const std::clock_t cpuStart = std::clock();
            t.restart();
            {
                // The inner block destroys the painter, and so ends the painting, before the time
                // is taken.
                QPainter painter(&image);
                card::paintHazardBand(painter, QRectF(0, 0, size.width, height), *band, colours);
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            // Compares the nominal height, not the one enlarged for the water warning, so such a
            // band still lands in the right list.
            if (size.height == sizes[0].height) {
                draw.push_back(ms);
                cpu.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
            } else {
                drawLarge.push_back(ms);
            }
        }
    }
    out << "substances: " << ids.size() << ", runs: " << runs << ", failures: " << failures << "\n";
    out << "read a band:             median " << middleValue(read) << " ms, p95 " << percentile(read, 0.95) << " ms\n";
    out << "draw a band (100 %):     median " << middleValue(draw) << " ms, p95 " << percentile(draw, 0.95)
        << " ms, processor median " << middleValue(cpu) << " ms\n";
    out << "draw a band (300 %):     median " << middleValue(drawLarge) << " ms, p95 " << percentile(drawLarge, 0.95)
        << " ms\n";
    // Machine-readable lines for scripts/bench.sh: key, value, unit, goal, floor, runs, label.
    out << "RESULT band.draw " << QString::number(middleValue(draw), 'f', 3) << " ms 5 - " << runs
        << " drawing a hazard band (card window at 100 %)\n";
    out << "RESULT band.draw_large " << QString::number(middleValue(drawLarge), 'f', 3) << " ms 5 - " << runs
        << "   drawing a hazard band at 300 %\n";
    out << "RESULT band.read " << QString::number(middleValue(read), 'f', 3) << " ms - - " << runs
        << "   reading a substance's band from the database\n";
    return failures == 0 ? 0 : 1;
}
