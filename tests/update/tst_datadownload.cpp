/*
 * Downloads data files and their signatures from a local server and checks what ends up on disk
 * when the answers are good, altered, stalled, cut, redirected or unchanged. initTestCase makes
 * one key pair, one data file and its signature, which the tests share and leave as they are. A
 * test sets routes on a LoopbackServer, calls downloadDataFile or checkEdition with a Progress
 * object, and then looks at the result, the files and the requests the server received. The last
 * test also looks for the newest edition in an ordinary folder.
 */
#include "common/ProgressReporter.h"
#include "update/DataDownload.h"
#include "update/Signature.h"

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace update;
using Route = testsupport::LoopbackServer::Route;
using Outcome = DownloadResult::Outcome;

// Lets QTest::addColumn and QFETCH carry the enum in a data table. The macro has to stand outside
// any namespace and before the first such use.
Q_DECLARE_METATYPE(DownloadResult::Outcome)
Q_DECLARE_METATYPE(SignatureCheck::Status)

namespace
{

// Records the texts; with `stop`, stops at the first count of bytes.
class Progress : public common::ProgressReporter
{
public:
    explicit Progress(bool stop = false)
        : m_stop(stop)
    {
    }
    // The text is stored before the answer is given, so the one that triggers the stop is recorded
    // too. True asks the download to stop.
    bool reportProgress(const QString& text) override
    {
        texts << text;
        return m_stop && text.startsWith(QLatin1String("Downloading data file: "));
    }
    QStringList texts;

private:
    bool m_stop;
};

} // namespace

// Fetching a data file from a server this test starts on 127.0.0.1: what arrives, what is refused,
// and that nothing half-fetched stays behind.
class TestDataDownload : public QObject
{
    Q_OBJECT

    testsupport::TemporarySettings m_settings;
    // Holds the source files for the whole run. Downloads go to a folder of their own in each
    // test, so that leftovers() sees the files of a single download.
    QTemporaryDir m_dir;
    // The public half is the one key handed to the signature check, so a signature made with
    // another pair must come out as UnknownKey.
    KeyPair m_keys;
    // Must stay equal to source.dat, because m_signature was made from that file. The tests change
    // copies of it only.
    QByteArray m_data;
    QByteArray m_signature;

    // Every file of the download folder.
    QStringList leftovers(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

private slots:
    void initTestCase()
    {
        m_keys = generateKeyPair();
        m_data = testsupport::minimalDataFile("01-12-2026");
        // The 2000 lines come to 52,890 bytes. That rounds to the 0.1 MB which outcomes() looks
        // for in the progress texts; a much shorter file would be shown as 0.0.
        for (int i = 0; i < 2000; ++i) // some size, so that a cut lands inside the data
            m_data += "#COMMENT|padding line " + QByteArray::number(i) + "\n";
        const QString source = m_dir.filePath(QStringLiteral("source.dat"));
        QVERIFY(testsupport::writeFile(source, m_data));
        // signFile reads from disk, which is why the data is written out first. A failed signing
        // becomes an empty array, and the next check stops the run.
        m_signature = signFile(source, m_keys, QStringLiteral("va2026")).value_or(QByteArray());
        QVERIFY(!m_signature.isEmpty());
    }

    // The signature column is used for Fetched rows only. The other rows still need a value there,
    // since each row has to fill each column.
    void outcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("error"); // start of the reason
        QTest::addColumn<SignatureCheck::Status>("signature"); // of what arrived
        QTest::newRow("good file, good signature")
            << "good" << Outcome::Fetched << "" << SignatureCheck::Status::Trusted;
        // The download does not judge the signature: an altered byte, an absent signature or a
        // foreign key still gives Fetched, and the separate signature check tells them apart.
        QTest::newRow("a byte changed on the way")
            << "tampered" << Outcome::Fetched << "" << SignatureCheck::Status::Mismatch;
        QTest::newRow("no signature on the server")
            << "unsigned" << Outcome::Fetched << "" << SignatureCheck::Status::NotSigned;
        QTest::newRow("signed by another key")
            << "other key" << Outcome::Fetched << "" << SignatureCheck::Status::UnknownKey;
        // The 0.5 s comes from the stallTimeoutMs of 500 set in outcomes(), so the two must be
        // changed together.
        QTest::newRow("server stalls") << "stall" << Outcome::Failed << "the server sent nothing for 0.5 s"
                                       << SignatureCheck::Status::NotSigned;
        QTest::newRow("404") << "404" << Outcome::Failed << "the server answered 404 Not Found"
                             << SignatureCheck::Status::NotSigned;
        QTest::newRow("redirect to http") << "redirect" << Outcome::Failed << "the server redirected to"
                                          << SignatureCheck::Status::NotSigned;
        QTest::newRow("cut mid-transfer")
            << "cut" << Outcome::Failed << "the download ended after" << SignatureCheck::Status::NotSigned;
        // A signature the server does not have is accepted as "not signed", but one that breaks
        // off fails the whole download.
        QTest::newRow("signature cut mid-transfer")
            << "cut signature" << Outcome::Failed << "the signature could not be fetched"
            << SignatureCheck::Status::NotSigned;
        QTest::newRow("unchanged: 304")
            << "304" << Outcome::NotModified << "" << SignatureCheck::Status::NotSigned;
        QTest::newRow("stopped") << "stop" << Outcome::Stopped << "" << SignatureCheck::Status::NotSigned;
    }

    // Starts from two good routes, one for the data and one for its signature, and lets the row's
    // setup name change one thing in them or in the options.
    void outcomes()
    {
        QFETCH(QString, setup);
        testsupport::LoopbackServer server;
        QVERIFY(server.isListening());
        Route data;
        data.body = m_data;
        // The quotes belong to the ETag. The same text has to come back in the If-None-Match
        // header and in result.etag.
        data.etag = "\"edition-2026-12\"";
        Route sig;
        sig.body = m_signature;
        // Byte 100 becomes A, or B if it is an A already, so it differs in every case while the
        // length stays the same.
        if (setup == QLatin1String("tampered"))
            data.body[100] = data.body[100] == 'A' ? 'B' : 'A';
        // The foreign key signs the same file, so the signature fits the data and the key alone is
        // strange.
        if (setup == QLatin1String("other key"))
            sig.body = signFile(
                m_dir.filePath(QStringLiteral("source.dat")), generateKeyPair(), QStringLiteral("x"))
                           .value_or(QByteArray());
        if (setup == QLatin1String("stall"))
            data.behaviour = Route::Behaviour::Stall;
        if (setup == QLatin1String("404"))
            data.status = 404;
        if (setup == QLatin1String("redirect")) {
            data.status = 302;
            data.headers = { { "Location", server.url(QStringLiteral("/elsewhere.dat")).toLatin1() } };
        }
        if (setup == QLatin1String("cut"))
            data.behaviour = Route::Behaviour::Cut;
        if (setup == QLatin1String("cut signature"))
            sig.behaviour = Route::Behaviour::Cut;
        // At 1000 bytes per 10 ms the data takes more than half a second, which leaves time for a
        // count of bytes to be reported, and the stop to be asked for, before the end.
        if (setup == QLatin1String("stop"))
            data.bytesPer10Ms = 1000;
        server.setRoute(QStringLiteral("/va.dat"), data);
        // The redirect leads to good data, so the redirect row can fail only because the download
        // refuses to follow it.
        server.setRoute(
            QStringLiteral("/elsewhere.dat"), Route { 200, m_data, {}, {}, Route::Behaviour::Normal, 0 });
        if (setup != QLatin1String("unsigned"))
            server.setRoute(QStringLiteral("/va.dat.minisig"), sig);

        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Vantori.new"));
        Progress progress(setup == QLatin1String("stop"));
        DownloadOptions options;
        options.stallTimeoutMs = 500;
        // What an earlier download would have left: its address, the ETag and the edition's date.
        // The ETag equals the one on the route, so the server can answer that nothing has changed.
        if (setup == QLatin1String("304"))
            options.previous = DownloadValidators { server.url(QStringLiteral("/va.dat")),
                "\"edition-2026-12\"", QString(), QDate(2026, 12, 1) };
        const DownloadResult result
            = downloadDataFile(server.url(QStringLiteral("/va.dat")), target, progress, options);

        QFETCH(Outcome, outcome);
        QFETCH(QString, error);
        QCOMPARE(result.outcome, outcome);
        // startsWith() accepts an empty start for any text, so a row that expects no reason has to
        // test for emptiness instead.
        QVERIFY2(error.isEmpty() ? result.error.isEmpty() : result.error.startsWith(error),
            qPrintable(result.error));
        // Unless the file was fetched, the folder must be empty: no target, no signature and no
        // partial file.
        if (outcome != Outcome::Fetched) {
            QVERIFY2(leftovers(folder.path()).isEmpty(), qPrintable(leftovers(folder.path()).join(' ')));
            if (setup == QLatin1String("304"))
                QVERIFY(
                    server.requests().first().contains(QLatin1String("If-None-Match: \"edition-2026-12\"")));
            return;
        }
        // In the "tampered" row data.body is the altered copy, so this compares with what was sent
        // and not with what was signed.
        QCOMPARE(testsupport::readFile(target), data.body);
        QCOMPARE(result.etag, QStringLiteral("\"edition-2026-12\""));
        QFETCH(SignatureCheck::Status, signature);
        // The check gets the target's path and the key but no signature, so the download must have
        // stored that where the check looks for it.
        QCOMPARE(checkDataFileSignature(target, { m_keys.publicKey }).status, signature);
        // A matching text is "Downloading data file: 0.1 of 0.1 MB (100 %)". One such text is
        // enough, as the number of reports depends on timing.
        QVERIFY(!progress.texts
                     .filter(QRegularExpression(
                         QStringLiteral("^Downloading data file: 0\\.\\d of 0\\.1 MB \\(\\d+ %\\)$")))
                     .isEmpty());
        // Asked for the bytes as published.
        QVERIFY(server.requests().first().contains(QLatin1String("Accept-Encoding: identity")));
    }

    // An older signature beside the target is not taken for the new file's.
    void staleSignatureGoes()
    {
        testsupport::LoopbackServer server;
        server.setRoute(
            QStringLiteral("/va.dat"), Route { 200, m_data, {}, {}, Route::Behaviour::Normal, 0 });
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Vantori.new"));
        // This signature is genuine and fits the data about to arrive, so it would pass the check
        // if it stayed. It must go all the same, because the server offers none.
        QVERIFY(testsupport::writeFile(signatureFileName(target), m_signature));
        Progress progress;
        const DownloadResult result
            = downloadDataFile(server.url(QStringLiteral("/va.dat")), target, progress);
        QCOMPARE(result.outcome, Outcome::Fetched);
        QVERIFY(!result.signature);
        QVERIFY(!QFileInfo::exists(signatureFileName(target)));
    }

    // Only the first lines are read to learn the edition, plain or gzip; a folder's newest file by
    // its date line.
    void editions()
    {
        testsupport::LoopbackServer server;
        server.setRoute(
            QStringLiteral("/va.dat"), Route { 200, m_data, {}, "\"e\"", Route::Behaviour::Normal, 0 });
        const QString gz = m_dir.filePath(QStringLiteral("va.gz"));
        QVERIFY(testsupport::writeGzipFile(gz, m_data));
        server.setRoute(QStringLiteral("/va.gz"),
            Route { 200, testsupport::readFile(gz), {}, {}, Route::Behaviour::Normal, 0 });
        Progress progress;
        // Both routes carry the same text, so the plain and the compressed file must give the same
        // edition.
        for (const char* path : { "/va.dat", "/va.gz" }) {
            const QString address = server.url(QLatin1String(path));
            EditionCheck check = checkEdition(address, QDate(2026, 1, 1), progress);
            QCOMPARE(check.outcome, EditionCheck::Outcome::Newer);
            QCOMPARE(check.edition, QDate(2026, 12, 1));
            // An edition equal to the one already in use is not newer.
            check = checkEdition(address, QDate(2026, 12, 1), progress);
            QCOMPARE(check.outcome, EditionCheck::Outcome::Current);
        }
        // Unchanged since the last update: answered from what that update learnt.
        DownloadOptions options;
        options.previous = DownloadValidators { server.url(QStringLiteral("/va.dat")), "\"e\"", QString(),
            QDate(2026, 12, 1) };
        EditionCheck check
            = checkEdition(server.url(QStringLiteral("/va.dat")), QDate(2026, 12, 1), progress, options);
        QCOMPARE(check.outcome, EditionCheck::Outcome::Current);
        // The requests of the loop are in the list too, so the last one has to be looked at.
        QVERIFY(server.requests().last().contains(QLatin1String("If-None-Match")));
        // No route is set for this address. The failure must be told apart from an edition that is
        // merely not newer.
        check = checkEdition(server.url(QStringLiteral("/missing.dat")), QDate(2026, 1, 1), progress);
        QCOMPARE(check.outcome, EditionCheck::Outcome::Failed);

        QTemporaryDir share;
        QVERIFY(
            testsupport::writeFile(share.filePath("va2025.dat"), testsupport::minimalDataFile("01-12-2025")));
        QVERIFY(testsupport::writeGzipFile(
            share.filePath("va2026.gz"), testsupport::minimalDataFile("01-06-2026")));
        // Written after the newest edition although its date line is the oldest, so the order of
        // writing does not lead to the right file.
        QVERIFY(
            testsupport::writeFile(share.filePath("va2024.dat"), testsupport::minimalDataFile("01-12-2024")));
        // Shares its beginning with the newest file's name, but must not be taken for a data file.
        QVERIFY(testsupport::writeFile(share.filePath("va2026.gz.minisig"), "not a data file"));
        // This date line is later than those of the data files. If the content alone decided, the
        // text file would win.
        QVERIFY(testsupport::writeFile(share.filePath("notes.txt"), "#DATE|01-01-2030\n"));
        QDate edition;
        QCOMPARE(QFileInfo(newestDataFile(share.path(), &edition)).fileName(), QStringLiteral("va2026.gz"));
        QCOMPARE(edition, QDate(2026, 6, 1));
        // checkEdition accepts a folder as well as a web address, and compares the newest edition
        // found there.
        check = checkEdition(share.path(), QDate(2026, 6, 1), progress);
        QCOMPARE(check.outcome, EditionCheck::Outcome::Current);
    }
};

QTEST_GUILESS_MAIN(TestDataDownload)
#include "tst_datadownload.moc"
