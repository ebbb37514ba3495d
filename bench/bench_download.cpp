// bench_download DATAFILE [--runs N] [--bin DIR] [--demo DEMODATA]
//
// The update from a download address against the same update from a local copy, and the cost of a
// signature check:
//   - `vantoris-tool update --from http://127.0.0.1:PORT/...` (a server in this process, on the
//     loopback only) replacing the demonstration database, against copying DATAFILE and its
//     signature into a local folder and `vantoris-tool update` of that copy; alternating so that both
//     meet the same load. Goal: the download within 1.2 times the copy, the update included;
//   - checking the signature of a 10 MB file (BLAKE2b-512 of the file and two Ed25519 checks),
//     median over the runs. Goal: 50 ms.
// The figures are printed as RESULT lines for scripts/bench.sh.

#include "ChildRun.h"

#include "support/LoopbackServer.h"
#include "update/Signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_download DATAFILE [--runs N] [--bin DIR] [--demo DEMODATA]\n");
        return 2;
    }
    const QString dataFile = QFileInfo(args.at(1)).absoluteFilePath();
    int runs = 5;
    QString bin = QCoreApplication::applicationDirPath();
    QString demo = QStringLiteral(VANTORIS_SOURCE_DIR "/data/va-demo.dat");
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--bin"))
            bin = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--demo"))
            demo = args.at(i + 1);
    }
    const std::string tool = QDir(bin).filePath(QStringLiteral("vantoris-tool")).toStdString();
    QTemporaryDir work;
    const fs::path root(work.path().toStdString());

    // The publisher's side: the file signed, served from the loopback.
    const update::KeyPair keys = update::generateKeyPair();
    const auto signature = update::signFile(dataFile, keys, QStringLiteral("benchmark edition"));
    if (!signature) {
        std::fprintf(stderr, "bench_download: cannot sign %s\n", qPrintable(dataFile));
        return 2;
    }
    testsupport::LoopbackServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "bench_download: no port on 127.0.0.1\n");
        return 2;
    }
    testsupport::LoopbackServer::Route file;
    file.body = readAll(dataFile);
    server.setRoute(QStringLiteral("/va.dat"), file);
    testsupport::LoopbackServer::Route sig;
    sig.body = *signature;
    server.setRoute(QStringLiteral("/va.dat.minisig"), sig);

    // The station's side: the demonstration database, made once, put back before every run.
    const fs::path base = root / "base.mdb";
    if (bench::runChild({ tool, "create", base.string(), demo.toStdString(), "--yes" }, root,
            bench::ChildOutput::Discarded)
            .exitCode
        != 0) {
        std::fprintf(stderr, "bench_download: cannot create the demonstration database\n");
        return 2;
    }
    const std::string key = keys.publicKey.text().toStdString();
    std::vector<double> downloadS, localS;
    for (int r = 0; r < runs; ++r) {
        const fs::path fetched = root / ("fetched" + std::to_string(r));
        const fs::path local = root / ("local" + std::to_string(r));
        fs::create_directories(fetched);
        fs::create_directories(local);
        fs::copy_file(base, fetched / "Vantori.mdb");
        fs::copy_file(base, local / "Vantori.mdb");

        const bench::Sample d
            = bench::runChild({ tool, "update", "--from", server.url(QStringLiteral("/va.dat")).toStdString(),
                                  "--folder", fetched.string(), "--yes", "--accept-warnings", "--key", key },
                fetched, bench::ChildOutput::Discarded);
        QElapsedTimer copy;
        copy.start();
        fs::copy_file(dataFile.toStdString(), local / "va.dat");
        writeAll(QString::fromStdString((local / "va.dat.minisig").string()), *signature);
        const double copySeconds = double(copy.nsecsElapsed()) / 1e9;
        const bench::Sample l
            = bench::runChild({ tool, "update", (local / "va.dat").string(), "--folder", local.string(),
                                  "--yes", "--accept-warnings", "--key", key },
                local, bench::ChildOutput::Discarded);
        if (d.exitCode != 0 || l.exitCode != 0) {
            std::fprintf(stderr, "bench_download: update from the address exit %d, from the copy exit %d\n",
                d.exitCode, l.exitCode);
            return 2;
        }
        downloadS.push_back(d.seconds);
        localS.push_back(copySeconds + l.seconds);
        std::printf("run %d: download and update %.3f s; copy %.3f s and update %.3f s\n", r + 1, d.seconds,
            copySeconds, l.seconds);
        fs::remove_all(fetched);
        fs::remove_all(local);
    }
    const double download = bench::median(downloadS);
    const double local = bench::median(localS);
    const double ratio = local > 0 ? download / local : 0;

    // A 10 MB file and its signature.
    const QString big = QDir(work.path()).filePath(QStringLiteral("ten.dat"));
    QByteArray bytes(10 * 1000 * 1000, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    writeAll(big, bytes);
    const auto bigSignature = update::signFile(big, keys, QStringLiteral("ten megabytes"));
    std::vector<double> verifyMs;
    std::vector<double> verifyCpuMs;
    for (int r = 0; r < std::max(runs, 11); ++r) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = bench::processCpuSeconds();
        const update::SignatureCheck check = update::checkSignature(big, *bigSignature, { keys.publicKey });
        verifyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        verifyCpuMs.push_back((bench::processCpuSeconds() - cpuStart) * 1000);
        if (check.status != update::SignatureCheck::Status::Trusted) {
            std::fprintf(stderr, "bench_download: the 10 MB file did not verify\n");
            return 2;
        }
    }
    const double verify = bench::median(verifyMs);
    const double verifyCpu = bench::median(verifyCpuMs);

    std::printf("download %.3f s, copy %.3f s, ratio %.2f; verification of 10 MB %.1f ms (processor %.1f ms)\n",
        download, local, ratio, verify, verifyCpu);
    std::printf(
        "RESULT download.update %.3f s - %.3f %d update from the loopback address (floor: local copy)\n",
        download, local, runs);
    std::printf(
        "RESULT download.ratio %.2f x 1.2 - %d   download / local copy, the update included\n", ratio, runs);
    std::printf("RESULT download.verify %.1f ms 50 - %d signature check of a 10 MB file\n", verify,
        int(verifyMs.size()));
    std::printf("RESULT download.verify-cpu %.1f ms - - %d   its processor time\n", verifyCpu, int(verifyCpuMs.size()));
    return ratio <= 1.2 && verify <= 50 ? 0 : 1;
}
