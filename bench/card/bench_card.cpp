// Composing cards on a database: prints the median and other figures of repeated runs, and
// RESULT lines for scripts/bench.sh.
// usage: bench_card DATABASE [--language N] [--runs N]
// Full-size database: gen_fullsize full.dat && vantoris-tool create full.db full.dat --yes
#include "../BenchSupport.h"

#include "card/CardComposer.h"
#include "card/RtfWriter.h"
#include "common/NumberText.h"
#include "db/Connection.h"
#include "db/UiTextRow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

#include <vector>

using bench::middleValue;
using bench::percentile;

// Composes the card of one substance three times per run into the same document: with a composer
// made for it, with a long-lived shared composer, and with the shared one again followed by
// conversion to RTF. Each way has its own list of times. Composings that fail are still timed, but
// they are counted and make the exit code 1.
int main(int argc, char* argv[])
{
    bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QString path;
    QStringList args;
    if (!bench::splitArguments(app, path, args, out, "usage: bench_card DATABASE [--language N] [--runs N]"))
        return 2;
    qint16 language = 1;
    int runs = 2000;
    // Reads name and value pairs; a name left without a value at the end has no effect. The run
    // count is kept at 1 or more, which the average further down relies on as its divisor.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--language"))
            language = qint16(common::int32AtStart(args[i + 1], 1));
        else if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, common::int32AtStart(args[i + 1], runs));
    }

    db::Connection connection;
    if (!bench::openReadOnly(connection, path, out))
        return 1;
    std::vector<int> ids;
    {
        // The join leaves out substances without a title in the chosen language, so a language
        // without any names ends in the message below instead of a run of compositions.
        db::Statement s = connection.prepare(QStringLiteral(
            "select s.ID from Substances s join Titles t on t.TitleRef = s.TitleRef and t.LanguageCode = ? order by s.ID"));
        s.bind(1, int(language));
        while (s.next())
            ids.push_back(int(s.integer(0)));
    }
    if (ids.empty()) {
        out << "no substance with a name in language " << language << "\n";
        return 1;
    }
    // Loaded once and handed to both kinds of composer, so none of the figures includes loading
    // these texts.
    const db::UiTextRow texts = db::UiTextRow::load(connection, language);
    out << "substances: " << ids.size() << ", runs: " << runs << "\n";

    // A composer per card, as a double-click makes one; and one composer for many cards, as a printout does.
    std::vector<double> fresh;
    std::vector<double> reused;
    std::vector<double> withRtf;
    QTextDocument document;
    // Constructed before any timer starts; its set-up cost therefore appears in no figure, unlike
    // that of the composer made in each run.
    card::CardComposer shared(connection, texts, language);
    // Counts compositions, not runs: each run can add up to three, so 2000 runs could reach 6000.
    int failures = 0;
    qint64 rtfBytes = 0;
    for (int run = 0; run < runs; ++run) {
        // The same stride on every execution, so a given database and run count always measure the
        // same sequence of cards.
        const int id = ids[size_t(run) * 7919 % ids.size()];
        QElapsedTimer t;
        t.start();
        {
            // The block puts both construction and destruction of the composer inside the measured
            // time.
            card::CardComposer composer(connection, texts, language);
            failures += composer.initCard(document, id) ? 0 : 1;
        }
        fresh.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        failures += shared.initCard(document, id) ? 0 : 1;
        reused.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        // Composes again rather than reusing the result above, so this time covers composing plus
        // RTF. The cost of RTF alone is roughly the difference from the previous figure: 1.5 ms
        // against 1.2 ms would mean about 0.3 ms.
        failures += shared.initCard(document, id) ? 0 : 1;
        rtfBytes += card::toRtf(document).size();
        withRtf.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    out << "compose, new composer:   median " << middleValue(fresh) << " ms, p95 " << percentile(fresh, 0.95) << " ms\n";
    out << "compose, same composer:  median " << middleValue(reused) << " ms, p95 " << percentile(reused, 0.95) << " ms\n";
    // The average is a whole number of bytes, since both operands are integers: 10,001 bytes over
    // 2 runs prints 5000.
    out << "compose + RTF:           median " << middleValue(withRtf) << " ms, p95 " << percentile(withRtf, 0.95)
        << " ms (average " << rtfBytes / runs << " bytes)\n";
    out << "failed compositions: " << failures << "\n";
    // Machine-readable lines for scripts/bench.sh: key, value, unit, goal, floor, runs, label.
    out << "RESULT card.compose " << QString::number(middleValue(fresh), 'f', 3) << " ms 2 - " << runs
        << " composing a card (new composer, as a double-click does)\n";
    out << "RESULT card.compose_reused " << QString::number(middleValue(reused), 'f', 3) << " ms - - " << runs
        << "   same composer for many cards (as a printout)\n";
    out << "RESULT card.compose_rtf " << QString::number(middleValue(withRtf), 'f', 3) << " ms - - " << runs
        << "   composing plus RTF\n";
    return failures == 0 ? 0 : 1;
}
