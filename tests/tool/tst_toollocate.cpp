/*
 * Checks which database vantoris-tool picks when none is named, by running a copy of the program
 * in a throwaway folder tree. makeLayout() builds a fresh tree for each test run, and tool()
 * starts the copy with an environment that points into it, so databases installed on the machine
 * play no part. locate() checks the order of the places searched, and updateWithoutFolder() checks
 * that an update changes the database found that way.
 */
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// vantoris-tool in an installed layout: a copy of it in a bin folder of its own, the user's and the
// system's data folders given by the XDG variables, as the desktop sets them.
class TestToolLocate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    struct Layout {
        QString bin, user, system1, system2, home;
        QString database(const QString& folder) const { return QDir(folder).filePath(QStringLiteral("Vantori.mdb")); }
    };

    using Run = testsupport::ToolResult;

    Layout makeLayout()
    {
        // QTemporaryDir serves only to get a unique name: with automatic removal off, deleting the
        // object leaves the folder in place for the Layout paths that point into it.
        auto* dir = new QTemporaryDir(m_root.filePath(QStringLiteral("XXXXXX")));
        dir->setAutoRemove(false); // removed with m_root
        const QDir d(dir->path());
        delete dir;
        Layout l{d.filePath("bin"), d.filePath("home/share/Quenderly/Vantoris"), d.filePath("usr/local/share/vantoris"),
                 d.filePath("usr/share/vantoris"), d.filePath("home")};
        // The user folder is left out on purpose, so that tests can tell whether the program
        // creates it.
        for (const QString& folder : {l.bin, l.system1, l.system2, l.home})
            QDir().mkpath(folder);
        QFile::copy(QDir(qEnvironmentVariable("VANTORIS_BIN_DIR")).filePath(QStringLiteral("vantoris-tool")),
                    QDir(l.bin).filePath(QStringLiteral("vantoris-tool")));
        return l;
    }

    Run tool(const Layout& l, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), l.home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(l.home).filePath(QStringLiteral("share")));
        // XDG_DATA_DIRS lists the parents of the program's own folders, so
        // usr/local/share/vantoris goes in as usr/local/share. The order matters: system1 is
        // searched before system2.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QDir::cleanPath(l.system1 + "/..") + ':' + QDir::cleanPath(l.system2 + "/.."));
        // As on a console without a session: Qt would complain about it.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return testsupport::runProgram(QDir(l.bin).filePath(QStringLiteral("vantoris-tool")), args, env, 120000, l.home);
    }

    static QByteArray dataFile(const QByteArray& date)
    {
        return testsupport::minimalDataFile(date);
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void locate_data()
    {
        QTest::addColumn<QStringList>("present"); // folders holding a "Vantori.mdb"
        QTest::addColumn<QString>("expected");    // empty: none found
        // Where several folders hold a database, the expected one is the first in search order.
        // The "system" row has an empty system1 folder, which must be passed over.
        QTest::newRow("beside the program") << QStringList{"bin", "user", "system2"} << "bin";
        QTest::newRow("per-user") << QStringList{"user", "system1"} << "user";
        QTest::newRow("system") << QStringList{"system2"} << "system2";
        QTest::newRow("none") << QStringList{} << QString();
    }

    void locate()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        const Layout l = makeLayout();
        // The rows can only use short names, since the real paths differ with each call of
        // makeLayout().
        const QHash<QString, QString> folders{{"bin", l.bin}, {"user", l.user}, {"system1", l.system1}, {"system2", l.system2}};
        for (const QString& name : present) {
            QDir().mkpath(folders[name]);
            // The content is no real database: locate has to report the file all the same.
            QVERIFY(testsupport::writeFile(l.database(folders[name]), "database"));
        }
        const Run run = tool(l, {QStringLiteral("locate")});
        if (expected.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QString());
            // The places searched, in order, and nothing from Qt.
            const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
            // The list also has a folder under XDG_DATA_HOME that no row fills, searched after the
            // user folder and before the system ones.
            QCOMPARE(lines, (QStringList{"vantoris-tool locate: no database found; looked for:",
                                         "  " + l.database(l.bin), "  " + l.database(l.user),
                                         "  " + l.database(QDir(l.home).filePath("share/vantoris")),
                                         "  " + l.database(l.system1), "  " + l.database(l.system2)}));
        } else {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, l.database(folders[expected]) + '\n');
            QCOMPARE(run.err, QString()); // no notes from Qt on the terminal
        }
    }

    // update without --folder replaces the located database; a system folder the user may write is
    // updated in place, the log beside it.
    void updateWithoutFolder()
    {
        const Layout l = makeLayout();
        const QString system = l.database(l.system2);
        QVERIFY(testsupport::createDatabaseFromData(system, dataFile("01-02-2004")));
        const QString dataPath = QDir(l.home).filePath(QStringLiteral("va.dat"));
        QVERIFY(testsupport::writeFile(dataPath, dataFile("01-07-2005")));
        // Taken before the run, since the update replaces the file and the backup must equal the
        // old bytes.
        const QByteArray before = testsupport::readFile(system);

        const Run run = tool(l, {QStringLiteral("update"), dataPath});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // An exact listing, so a leftover working file fails as well. Upper case sorts before
        // lower case, which puts import.log last.
        QCOMPARE(QDir(l.system2).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Vantori.000", "Vantori.000.changes.json", "Vantori.000.changes.txt", "Vantori.mdb",
                              "import.log"}));
        QCOMPARE(testsupport::readFile(QDir(l.system2).filePath(QStringLiteral("Vantori.000"))), before);
        QVERIFY(testsupport::readFile(system) != before);
        // The program runs with home as its working folder, so a log written there instead of
        // beside the database would show up here.
        QVERIFY(!QFileInfo::exists(QDir(l.home).filePath(QStringLiteral("import.log"))));
        QVERIFY(!QFileInfo::exists(l.user));
    }
};

QTEST_GUILESS_MAIN(TestToolLocate)
#include "tst_toollocate.moc"
