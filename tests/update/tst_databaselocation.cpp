/*
 * Checks which database file the program opens and into which folder an update of it writes, on
 * throw-away folder trees instead of the real system folders. makeLayout builds such a tree, the
 * tests put files in it, and the answers of the app functions are compared with paths that Layout
 * works out. Write permission is simulated: updateFiles is handed writableUnlessListed, which
 * looks in the shared list readOnlyFolders, so a test must set that list before the call. The last
 * test joins the steps and runs two real updates in a row, with Host answering in place of the
 * user.
 */
#include "update/DatabaseLocation.h"

#include "common/DateText.h"
#include "common/Prompter.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using app::DatabaseSearch;

namespace {

// The folders the fake writability check calls read-only, as a system folder is for a user.
QStringList readOnlyFolders;

// absolutePath() gives a path without dot parts or a trailing slash, so entries must be put in the
// list in that same form or the comparison fails to find them. A folder that isn't listed counts
// as writable, whether or not it exists.
bool writableUnlessListed(const QString& folder)
{
    return !readOnlyFolders.contains(QDir(folder).absolutePath());
}

// The date is written day first, then month, then year.
QByteArray dataFile(const QByteArray& date)
{
    return testsupport::minimalDataFile(date);
}

// Stands in for the program around an update, without windows or a user. Questions are answered
// with yes so that the update runs through, and the path it connects to is kept for the test.
class Host : public update::UpdateHost
{
public:
    explicit Host(QString dataFile) : m_dataFile(std::move(dataFile)) { m_prompter.defaultAnswer = true; }
    // False lets the update go on; true would ask it to stop.
    bool reportProgress(const QString&) override { return false; }
    common::Prompter& prompter() override { return m_prompter; }
    QString chooseDataFile() override { return m_dataFile; }
    void connectDatabase(const QString& path) override { connected = path; }
    // The date is fixed and not read from the database in use, so the second update of a test is
    // told the same date as the first, although newer data has been imported in between.
    QDate currentDatabaseDate() const override { return common::defaultDatabaseDate(); }
    bool confirmChanges(const update::ChangeSummary&) override { return true; }

    // Stays empty until the update connects a database, so an update that connects nothing fails
    // the comparison with the expected path.
    QString connected;

private:
    QString m_dataFile;
    ScriptedPrompter m_prompter;
};

// Sorted by name so that the result can be compared with a literal list. Subfolders and hidden
// files are left out, and a folder that does not exist gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Where the database is found, and where an update of it writes.
class TestDatabaseLocation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // A layout of four folders under a fresh temporary folder: program, user, two system folders.
    struct Layout {
        DatabaseSearch search;
        // Turns a name from the data tables into a path. Anything but "program", "user" and
        // "system1" gives the second system folder, so the tables must spell the names exactly.
        QString folder(const QString& name) const
        {
            if (name == QLatin1String("program"))
                return search.programFolder;
            if (name == QLatin1String("user"))
                return search.userFolder;
            return search.systemFolders.at(name == QLatin1String("system1") ? 0 : 1);
        }
        // The tests compare these strings directly with the paths the app functions return, so the
        // separators have to be the native ones. The file itself need not exist.
        QString database(const QString& name) const
        {
            return QDir::toNativeSeparators(QDir(folder(name)).filePath(QStringLiteral("Vantori.mdb")));
        }
    };

    // Afterwards the program folder and both system folders exist, and none of them holds a
    // database yet.
    Layout makeLayout(const QString& under)
    {
        Layout layout;
        const QDir dir(under);
        layout.search.programFolder = dir.filePath(QStringLiteral("bin"));
        layout.search.userFolder = dir.filePath(QStringLiteral("home/.local/share/Quenderly/Vantoris"));
        // The order counts: the search takes the first system folder that holds the file, so
        // "system1" wins over "system2".
        layout.search.systemFolders = {dir.filePath(QStringLiteral("usr/local/share/vantoris")),
                                       dir.filePath(QStringLiteral("usr/share/vantoris"))};
        QDir().mkpath(layout.search.programFolder);
        for (const QString& system : layout.search.systemFolders)
            QDir().mkpath(system);
        return layout; // the user folder is made by the first update that needs it
    }

private slots:
    // When initTestCase fails, Qt Test runs none of the test functions, so none of them works
    // below a root that could not be made.
    void initTestCase() { QVERIFY(m_root.isValid()); }

    // From the second row on, the winner of the row before is gone: without "program" the user
    // folder wins, then "system1", then "system2", and at last nothing is left to find.
    void searchOrder_data()
    {
        QTest::addColumn<QStringList>("present"); // folders that hold a "Vantori.mdb"
        QTest::addColumn<QString>("expected");    // the folder whose file is used; empty: none
        QTest::newRow("portable layout") << QStringList{"program", "user", "system1"} << "program";
        QTest::newRow("per-user copy before the system's") << QStringList{"user", "system1", "system2"} << "user";
        QTest::newRow("first system folder") << QStringList{"system1", "system2"} << "system1";
        QTest::newRow("last system folder") << QStringList{"system2"} << "system2";
        QTest::newRow("none") << QStringList{} << QString();
    }

    void searchOrder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        // QTemporaryDir replaces the six X's with random characters. Each row so gets its own tree
        // below m_root, and a file from an earlier row cannot be found by mistake.
        QTemporaryDir dir(m_root.filePath(QStringLiteral("XXXXXX")));
        const Layout layout = makeLayout(dir.path());
        // makeLayout leaves this folder out, but a row may put a database in it.
        QDir().mkpath(layout.search.userFolder);
        for (const QString& name : present)
            QVERIFY(testsupport::writeFile(layout.database(name), "a database"));
        // A folder of that name is not a database.
        if (!present.contains(QLatin1String("program")))
            QVERIFY(QDir().mkpath(layout.database(QStringLiteral("program"))));

        // The candidates are the same four paths in every row, in search order, whether or not a
        // file is there.
        QCOMPARE(app::databaseCandidates(layout.search),
                 (QStringList{layout.database("program"), layout.database("user"), layout.database("system1"),
                              layout.database("system2")}));
        // In the rows without "program" a folder bears the database's name in the program folder.
        // A search that only asked whether the path exists would stop there and give the wrong
        // answer.
        QCOMPARE(app::locateDatabase(layout.search), expected.isEmpty() ? QString() : layout.database(expected));
        // Start-up opens the program's own file when there is none, and so reports it as missing.
        QCOMPARE(app::startupDatabase(layout.search), layout.database(expected.isEmpty() ? "program" : expected));
    }

    // The search of the running program follows QStandardPaths: XDG folders on this system.
    void searchOfThisProgram()
    {
        const QString home = m_root.filePath(QStringLiteral("xdg-home"));
        const QString dirs = m_root.filePath(QStringLiteral("xdg-a")) + QLatin1Char(':') + m_root.filePath(QStringLiteral("xdg-b"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dirs));
        // These two names form the end of the user folder expected below, so they have to be set
        // before databaseSearch() is called.
        QCoreApplication::setOrganizationName(QStringLiteral("Quenderly"));
        QCoreApplication::setApplicationName(QStringLiteral("Vantoris"));
        const DatabaseSearch search = app::databaseSearch();
        // Unset before the comparisons, because a failing QCOMPARE leaves the function at once and
        // the later tests would then run with these values.
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        // The test creates none of these folders, so the search has to name them without asking
        // whether they exist.
        QCOMPARE(search.userFolder, home + QStringLiteral("/Quenderly/Vantoris"));
        // The user's data home also heads this list, here with just the lower-case program name
        // added. The entries of XDG_DATA_DIRS follow in their own order.
        QCOMPARE(search.systemFolders,
                 (QStringList{home + "/vantoris", m_root.filePath("xdg-a/vantoris"), m_root.filePath("xdg-b/vantoris")}));
#endif
        QCOMPARE(search.programFolder, QCoreApplication::applicationDirPath());
    }

    // An update stays in the folder of the database in use, with one exception: a read-only system
    // folder sends it to the user folder. A read-only program folder does not. The log goes beside
    // the new database unless that lies in the program folder.
    void updateFiles_data()
    {
        QTest::addColumn<QString>("inUse");      // folder of the database in use
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<QString>("target");     // folder the update writes to
        QTest::addColumn<bool>("logBeside");     // the import's log beside the new database, not in the current folder
        QTest::newRow("portable") << "program" << QStringList{} << "program" << false;
        // As it always was: the update fails there with the first stage's message.
        QTest::newRow("portable, read-only") << "program" << QStringList{"program"} << "program" << false;
        QTest::newRow("system folder, read-only") << "system2" << QStringList{"system2"} << "user" << true;
        QTest::newRow("system folder the user may write") << "system1" << QStringList{} << "system1" << true;
        QTest::newRow("per-user copy") << "user" << QStringList{"system1", "system2"} << "user" << true;
    }

    void updateFiles()
    {
        QFETCH(QString, inUse);
        QFETCH(QStringList, readOnly);
        QFETCH(QString, target);
        QFETCH(bool, logBeside);
        QTemporaryDir dir(m_root.filePath(QStringLiteral("XXXXXX")));
        const Layout layout = makeLayout(dir.path());
        // A per-user database implies that its folder exists. In the other rows the folder stays
        // absent, so that the row with the read-only system folder can show that updateFiles
        // creates it.
        if (inUse == QLatin1String("user"))
            QDir().mkpath(layout.search.userFolder);
        // The list is shared by all tests and would otherwise keep the folders of the row before.
        readOnlyFolders.clear();
        for (const QString& name : readOnly)
            readOnlyFolders << QDir(layout.folder(name)).absolutePath();

        // No database file is written in this test: the paths alone must be enough to choose the
        // folders.
        const update::UpdateFiles files =
            app::updateFiles(layout.database(inUse), layout.search, writableUnlessListed);
        QCOMPARE(files.source, layout.database(inUse));
        QCOMPARE(files.folder, QDir::toNativeSeparators(layout.folder(target)));
        QVERIFY(QFileInfo(files.folder).isDir()); // made when it was missing
        QCOMPARE(files.importLog,
                 logBeside ? QDir::toNativeSeparators(QDir(layout.folder(target)).filePath("import.log")) : QString());
    }

    void folderIsWritable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("writable");
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("missing folder") << "missing" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("folder without write permission") << "read-only" << false;
    }

    // Tries the real check, where the other tests hand in the fake one. However it finds its
    // answer, it may leave no file behind.
    void folderIsWritable()
    {
        QFETCH(QString, kind);
        QFETCH(bool, writable);
        QTemporaryDir dir(m_root.filePath(QStringLiteral("XXXXXX")));
        const QString path = dir.filePath(QStringLiteral("target"));
        if (kind == QLatin1String("file"))
            QVERIFY(testsupport::writeFile(path, "x"));
        else if (kind != QLatin1String("missing"))
            QVERIFY(QDir().mkdir(path));
        // Permission bits do not bind every user; root may write all the same. The test therefore
        // tries to create a file itself and skips the row if that works.
        if (kind == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            QFile probe(QDir(path).filePath(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                // QSKIP leaves the function at once, before the last line can restore the
                // permissions, so they are put back here.
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user may write into folders without write permission");
            }
        }
        QCOMPARE(app::folderIsWritable(path), writable);
        // For a file the folder around it is counted, which holds just the target, so 1. Otherwise
        // the target folder must have stayed empty, and a folder that does not exist also counts
        // 0.
        QCOMPARE(filesIn(kind == QLatin1String("file") ? dir.path() : path).size(), kind == QLatin1String("file") ? 1 : 0);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An installed program whose database sits in a read-only system folder: the update puts the new
    // database, its backup and the log in the per-user folder, the system's file stays as it is, and
    // the new database is the one found from then on, also by the next update.
    void updateOfSystemDatabase()
    {
        QTemporaryDir dir(m_root.filePath(QStringLiteral("XXXXXX")));
        const Layout layout = makeLayout(dir.path());
        const QString system = layout.database(QStringLiteral("system2"));
        QVERIFY(testsupport::createDatabaseFromData(system, dataFile("01-02-2004")));
        // Kept from before the updates, to compare later with both the system's file and the first
        // backup.
        const QByteArray systemBytes = testsupport::readFile(system);
        const QString dataPath = dir.filePath(QStringLiteral("va.dat"));
        QVERIFY(testsupport::writeFile(dataPath, dataFile("01-07-2005")));
        readOnlyFolders = {QDir(layout.folder(QStringLiteral("system2"))).absolutePath()};
        // Nothing may land in the current folder either.
        QTemporaryDir current(m_root.filePath(QStringLiteral("XXXXXX")));
        // The current folder belongs to the whole process, so the old one is remembered and
        // restored after the loop.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));

        const QString user = layout.database(QStringLiteral("user"));
        // Both rounds import the same data file. The first finds the system's database and writes
        // to the user folder; the second finds that new copy and updates it in place. The backup
        // numbers count up, so the name also tells the rounds apart.
        for (const QString& backup : {QStringLiteral("Vantori.000"), QStringLiteral("Vantori.001")}) {
            const QString inUse = app::locateDatabase(layout.search);
            QCOMPARE(inUse, backup.endsWith('0') ? system : user);
            // A new Host for each round, so that "connected" cannot still hold the path from the
            // round before.
            Host host(dataPath);
            QVERIFY(update::replaceDatabase(host, app::updateFiles(inUse, layout.search, writableUnlessListed)));
            QCOMPARE(host.connected, user);
            QVERIFY(filesIn(layout.search.userFolder).contains(backup));
        }
        // Done before the temporary folder is removed at the end of the function, so that the
        // process is not left standing in a deleted folder.
        QDir::setCurrent(previous);

        // Capitals sort before small letters, which puts import.log last. Each backup has its two
        // change lists, while both updates share one log.
        QCOMPARE(filesIn(layout.search.userFolder),
                 (QStringList{"Vantori.000", "Vantori.000.changes.json", "Vantori.000.changes.txt", "Vantori.001",
                              "Vantori.001.changes.json", "Vantori.001.changes.txt", "Vantori.mdb", "import.log"}));
        // In the first round the system's file was the database in use, so its bytes are what the
        // first backup must hold.
        QCOMPARE(testsupport::readFile(QDir(layout.search.userFolder).filePath("Vantori.000")), systemBytes);
        QCOMPARE(filesIn(layout.folder(QStringLiteral("system2"))), QStringList{"Vantori.mdb"});
        QCOMPARE(testsupport::readFile(system), systemBytes);
        QCOMPARE(filesIn(current.path()), QStringList{});
        QCOMPARE(app::locateDatabase(layout.search), user);
    }
};

// Creates a QCoreApplication, which applicationDirPath() needs, but no GUI.
QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_databaselocation.moc"
