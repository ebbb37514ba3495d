/*
 * Checks the file operations an update rests on: complete copies, replacing by rename, writing
 * beside a name, exclusive creation and syncing. Each test works on small files in its own
 * temporary folder, makes calls succeed or fail, and then looks at both the reported error and
 * what is left on disk. The common rule is that a target holds either its old or its whole new
 * content and that no .part file stays behind. The tests on links, permissions and the size limit
 * are compiled on Unix only.
 */
#include "update/DurableFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace update;

// Qt Test runs a slot once for each row of the slot with the same name and _data at its end; a
// QVERIFY or QCOMPARE that fails returns from the slot at once.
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
        // The 17 bytes past 3 MiB leave a short last block, which a copy made in blocks must not
        // lose.
        QByteArray big(3 * 1024 * 1024 + 17, 'x');
        QVERIFY(testsupport::writeFile(source, big));
        QString error;
        QVERIFY(copyFileComplete(source, target, false, true, &error));
        QCOMPARE(testsupport::readFile(target), big);

        QVERIFY(testsupport::writeFile(source, "new"));
        // With overwrite false an existing target is refused, although the source now holds
        // something else.
        QVERIFY(!copyFileComplete(source, target, false, true, &error));
        QVERIFY(error.contains(QLatin1String("already exists")));
        QCOMPARE(testsupport::readFile(target), big);
        QVERIFY(copyFileComplete(source, target, true, false, &error));
        QCOMPARE(testsupport::readFile(target), QByteArray("new"));

        // Even with overwriting allowed, a source that cannot be read must not cost the target its
        // content.
        QVERIFY(!copyFileComplete(dir.filePath(QStringLiteral("missing")), target, true, false, &error));
        QCOMPARE(testsupport::readFile(target), QByteArray("new"));
        QVERIFY(!error.isEmpty());
#if defined(Q_OS_UNIX)
        // A full disk, as a file-size limit: every write past 1 MiB fails.
        struct rlimit before;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Past the limit the kernel sends SIGXFSZ, which by default ends the process; ignored, it
        // lets the write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = before;
        // Only the soft limit is lowered, since a process without privileges could not raise the
        // hard one again.
        limited.rlim_cur = 1024 * 1024;
        const QString bigSource = dir.filePath(QStringLiteral("big"));
        const QString other = dir.filePath(QStringLiteral("other"));
        // Written before the limit applies, as this file of 3 MiB is itself larger than it.
        QVERIFY(testsupport::writeFile(bigSource, big));
        QVERIFY(testsupport::writeFile(other, big.left(200)));
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The results are kept and checked only after the limit and the signal handler are
        // restored: a failing check would leave the slot early and let both act on the later
        // tests.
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
        // The leftover has 18 bytes and the source 5, so writing without truncating would give
        // "wholeger half copy".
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
        // The target exists here, so a failed rename must leave "old" in it.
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
        // The namespace is needed here: inside the class the plain name means this test slot.
        QCOMPARE(update::replaceFile(source, target, durable, &error), replaced);
        QCOMPARE(error.isEmpty(), replaced);
        // Gone after a rename, and in the failing row it was never there.
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(testsupport::readFile(target), replaced ? QByteArray("new") : QByteArray("old"));
    }

#if defined(Q_OS_UNIX)
    // The folder may be shared: a link planted under a name the update writes is removed, never
    // written through, whether it points nowhere or at a file outside the folder.
    void plantedLinksAreNotFollowed_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("backup, link to nowhere") << false << true;
        QTest::newRow("backup, link to a file") << false << false;
        QTest::newRow("working copy, link to nowhere") << true << true;
        QTest::newRow("working copy, link to a file") << true << false;
    }
    void plantedLinksAreNotFollowed()
    {
        QFETCH(bool, overwrite);
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString source = dir.filePath(QStringLiteral("Vantori.mdb"));
        const QString target = dir.filePath(overwrite ? QStringLiteral("Vantori.tmp") : QStringLiteral("Vantori.000"));
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QVERIFY(testsupport::writeFile(source, "whole"));
        if (!dangling)
            QVERIFY(testsupport::writeFile(victim, "precious"));
        // The link sits at the .part name, the one the copy writes first; opening it without
        // removing the link would create or change the file outside.
        QVERIFY(QFile::link(victim, target + QStringLiteral(".part")));
        QString error;
        QVERIFY2(copyFileComplete(source, target, overwrite, false, &error), qPrintable(error));
        // A rename moves a link itself, so a link left at the .part name would turn up here under
        // the target's name.
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(testsupport::readFile(target), QByteArray("whole"));
        if (dangling)
            QVERIFY(!QFileInfo::exists(victim));
        else
            QCOMPARE(testsupport::readFile(victim), QByteArray("precious"));
        // Source and target are the only entries left; QDir::System makes the listing include
        // broken links.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    }

    // A file written beside its name (the import log) replaces a link of that name instead of
    // writing where it points, and a failed write leaves the name as it was.
    void writeBesideReplacesALink()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString log = dir.filePath(QStringLiteral("import.log"));
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QVERIFY(testsupport::writeFile(victim, "precious"));
        QVERIFY(QFile::link(victim, log));
        QString error;
        // The callback's result decides: true only if all 3 bytes were written, and then the new
        // file takes the name.
        QVERIFY2(writeFileBeside(log, [](QFile& f) { return f.write("log") == 3; }, &error), qPrintable(error));
        QVERIFY(!QFileInfo(log).isSymLink());
        QCOMPARE(testsupport::readFile(log), QByteArray("log"));
        QCOMPARE(testsupport::readFile(victim), QByteArray("precious"));
        QVERIFY(!writeFileBeside(log, [](QFile&) { return false; }, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(testsupport::readFile(log), QByteArray("log"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("import.log")});
        // An exclusive new file refuses any entry of its name, a link to nowhere included.
        QFile planted(dir.filePath(QStringLiteral("planted")));
        // QFileInfo::exists follows links and so reports false for this name; only an exclusive
        // creation notices the entry.
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("nowhere")), planted.fileName()));
        QVERIFY(!createNewFile(planted, &error));
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("nowhere"))));
    }

    // A replaced file's permissions and group stay with its name, and a copy has its source's: a
    // database readable by one group only does not become readable to all after an update.
    void accessIsKept()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("Vantori.mdb"));
        const QString fresh = dir.filePath(QStringLiteral("Vantori.tmp"));
        const QString backup = dir.filePath(QStringLiteral("Vantori.000"));
        QVERIFY(testsupport::writeFile(database, "old"));
        QVERIFY(testsupport::writeFile(fresh, "new"));
        QCOMPARE(::chmod(QFile::encodeName(database).constData(), 0640), 0);
        // Another group than the file got: any group for the administrator, else one of the user's.
        gid_t group = ::getegid();
        if (::geteuid() == 0) {
            // Takes group 1, or 2 if the process already runs with group 1, so the group differs
            // in either case.
            group = group == 1 ? 2 : 1;
        } else {
            gid_t groups[64];
            const int n = ::getgroups(64, groups);
            for (int i = 0; i < n; ++i) {
                if (groups[i] != group) {
                    group = groups[i];
                    break;
                }
            }
        }
        // An owner of -1 leaves the owner as it is and changes the group alone.
        const bool otherGroup = ::chown(QFile::encodeName(database).constData(), uid_t(-1), group) == 0;
        struct stat before;
        // Read back after both changes, so the comparison uses what the file system really set.
        QCOMPARE(::stat(QFile::encodeName(database).constData(), &before), 0);

        QString error;
        // The backup has to come first: the next call puts the new file in the database's place.
        QVERIFY2(copyFileComplete(database, backup, false, false, &error), qPrintable(error));
        QVERIFY2(update::replaceFile(fresh, database, false, &error), qPrintable(error));
        for (const QString& path : {database, backup}) {
            struct stat after;
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
            // The mask leaves out the file type bits that st_mode holds as well.
            QCOMPARE(after.st_mode & 0777, mode_t(0640));
            QCOMPARE(after.st_gid, before.st_gid);
            QCOMPARE(after.st_uid, before.st_uid);
        }
        QCOMPARE(testsupport::readFile(database), QByteArray("new"));
        if (!otherGroup)
            QSKIP("the user belongs to no second group: only the permissions were checked");
    }
#endif

    // Success needs an existing regular file; a missing name and a folder both fail with an error
    // text.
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
        // Syncing must not truncate the file it opens.
        QCOMPARE(testsupport::readFile(dir.filePath(QStringLiteral("file"))), QByteArray("bytes"));
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
