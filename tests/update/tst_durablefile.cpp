#include "update/DurableFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

using namespace update;

class TestDurableFile : public QObject
{
    Q_OBJECT

private slots:
    // A copy cut short must fail and must leave nothing under the target's name; an existing
    // target is replaced only when asked.
    void copyIsCompleteOrFails()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString target = dir.filePath(QStringLiteral("target"));
        QByteArray big(3 * 1024 * 1024 + 17, 'x');
        QVERIFY(testsupport::writeFile(source, big));
        QString error;
        QVERIFY(copyFileComplete(source, target, false, true, &error));
        QCOMPARE(testsupport::readFile(target), big);

        QVERIFY(testsupport::writeFile(source, "new"));
        QVERIFY(!copyFileComplete(source, target, false, true, &error));
        QVERIFY(error.contains(QLatin1String("already exists")));
        QCOMPARE(testsupport::readFile(target), big);
        QVERIFY(copyFileComplete(source, target, true, false, &error));
        QCOMPARE(testsupport::readFile(target), QByteArray("new"));

        QVERIFY(!copyFileComplete(dir.filePath(QStringLiteral("missing")), target, true, false, &error));
        QCOMPARE(testsupport::readFile(target), QByteArray("new"));
        QVERIFY(!error.isEmpty());
#if defined(Q_OS_UNIX)
        // A full disk, as a file-size limit: every write past 1 MiB fails.
        struct rlimit before;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = before;
        limited.rlim_cur = 1024 * 1024;
        const QString bigSource = dir.filePath(QStringLiteral("big"));
        const QString other = dir.filePath(QStringLiteral("other"));
        QVERIFY(testsupport::writeFile(bigSource, big));
        QVERIFY(testsupport::writeFile(other, big.left(200)));
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool copied = copyFileComplete(bigSource, other, true, true, &error);
        const bool backedUp = copyFileComplete(bigSource, dir.filePath(QStringLiteral("Vantori.000")), false,
                                               true, &error);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!copied);
        QVERIFY(!backedUp);
        QVERIFY2(error.contains(QLatin1String("cannot write")), qPrintable(error));
        QCOMPARE(testsupport::readFile(other), big.left(200));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Vantori.000"))));
#endif
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    }

    // A half copy left by a killed run is written over, whichever way the copy is named.
    void leftoverPartIsReplaced_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("replacing copy") << true;
        QTest::newRow("backup copy") << false;
    }
    void leftoverPartIsReplaced()
    {
        QFETCH(bool, overwrite);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString target = dir.filePath(QStringLiteral("target"));
        QVERIFY(testsupport::writeFile(source, "whole"));
        QVERIFY(testsupport::writeFile(target + QStringLiteral(".part"), "a longer half copy"));
        QString error;
        QVERIFY2(copyFileComplete(source, target, overwrite, false, &error), qPrintable(error));
        QCOMPARE(testsupport::readFile(target), QByteArray("whole"));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
    }

    // The rename takes the target's place or leaves everything as it was.
    void replaceFile_data()
    {
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("durable");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new name") << true << false << false << true;
        QTest::newRow("existing target replaced") << true << true << false << true;
        QTest::newRow("durable") << true << true << true << true;
        QTest::newRow("missing source: target kept") << false << true << true << false;
    }
    void replaceFile()
    {
        QFETCH(bool, sourceExists);
        QFETCH(bool, targetExists);
        QFETCH(bool, durable);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("new"));
        const QString target = dir.filePath(QStringLiteral("Vantori.mdb"));
        if (sourceExists)
            QVERIFY(testsupport::writeFile(source, "new"));
        if (targetExists)
            QVERIFY(testsupport::writeFile(target, "old"));
        QString error;
        QCOMPARE(update::replaceFile(source, target, durable, &error), replaced);
        QCOMPARE(error.isEmpty(), replaced);
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(testsupport::readFile(target), replaced ? QByteArray("new") : QByteArray("old"));
    }

    void syncFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("synced");
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("a folder") << "folder" << false;
    }
    void syncFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, synced);
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("file")), "bytes"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QString error;
        QCOMPARE(update::syncFile(dir.filePath(name), &error), synced);
        QCOMPARE(error.isEmpty(), synced);
        QCOMPARE(testsupport::readFile(dir.filePath(QStringLiteral("file"))), QByteArray("bytes"));
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
