/*
 * Runs the built vantoris-tool as a separate process and judges it from outside: by exit code, by
 * what it prints, and by the files it leaves or does not leave. The tests work in fresh temporary
 * folders, which are also the tool's current directory, so relative names and import.log land
 * there. Most cases feed `create` a data file written on the spot; those for `check` and `search`
 * first build a good database through the support library and then damage or alter it. Exit code 0
 * stands for success, 1 for work that failed or was refused, and 2 for arguments the tool does not
 * accept, an existing target among them.
 */
#include "db/Connection.h"
#include "db/DatabaseChecks.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QtTest>

#include <sqlite3.h>

using namespace testsupport;

namespace {

// Several rows of create_data cut or replace parts of this text by exact match. A changed line
// here has to be changed there as well, or the replacement finds nothing and the row tests the
// valid file instead.
const QByteArray validData = QByteArrayLiteral("#VANTORIS|1.00\n"
                                               "#DATE|01-07-2003\n"
                                               "#LANGUAGES\n"
                                               "1|English|1\n"
                                               "#SUBSTANCETITLES\n"
                                               "10|1|ACETONE\n"
                                               "#SUBSTANCECARDTITLE\n"
                                               "1|1|Substance\n"
                                               "#SUBSTANCES\n"
                                               "1090|C-1|Yes|33|x|3|II|F1|3|10\n");

// An exit code of -1 with no output means that the tool did not start, crashed or ran out of time.
// Output stays as raw bytes, which the tests search for byte strings.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestToolCreate : public QObject
{
    Q_OBJECT

    QString tool() const
    {
        return qEnvironmentVariable("VANTORIS_BIN_DIR") + QStringLiteral("/vantoris-tool");
    }

    // Relative names in `args` are resolved by the tool against `workDir`, not against the folder
    // of the test. The wait ends after two minutes, so a hanging tool fails its test and does not
    // block the run.
    ToolRun run(const QStringList& args, const QString& workDir)
    {
        QProcess p;
        p.setWorkingDirectory(workDir);
        p.start(tool(), args);
        ToolRun r;
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private slots:
    // When this check fails, Qt Test skips the test functions, so a missing tool shows up once,
    // with the path that was tried.
    void initTestCase() { QVERIFY2(QFile::exists(tool()), qPrintable(tool())); }

    void create_data()
    {
        // `message` is looked for in the error output, also in the rows that succeed; `created`
        // tells whether the database file must exist afterwards.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("valid file") << validData << QStringList{} << 0 << true << QByteArray("created");
        // The date decides here: 01-07-2003 in the row above passes without a question, while
        // 01-01-2003 counts as older than what a new database starts from. Without --yes the
        // import stops there.
        QTest::newRow("older data, no --yes")
            << QByteArray("#DATE|01-01-2003\n#LANGUAGES\n1|E|1\n") << QStringList{} << 1 << false
            << QByteArray("The data in selected file are older then you use now");
        // --yes answers the question about the date, but this data has no substance either, so
        // --allow-empty is needed to get past the check on the finished database.
        QTest::newRow("older data, --yes")
            << QByteArray("#DATE|01-01-2003\n#LANGUAGES\n1|E|1\n") << QStringList{"--yes", "--allow-empty"} << 0 << true
            << QByteArray("[answered Yes]");
        // The version is expected to match as written: 1.0 is refused although 1.00 is accepted,
        // and --yes does not help.
        QTest::newRow("wrong version") << QByteArray("#VANTORIS|1.0\n") << QStringList{"--yes"} << 1 << false
                                       << QByteArray("Incompatible format of data file, import stopped");
        // There is no version line and no date line here, and neither lack stops the import.
        QTest::newRow("every line failing still creates with --allow-empty")
            << QByteArray("#LANGUAGES\nx|y\n\n") << QStringList{"--allow-empty"} << 0 << true << QByteArray("created");
        // A file cut short or of another kind reads to its end and would make a database that
        // cannot serve: refused, and no database file is left.
        QTest::newRow("no substance") << QByteArray(validData).left(validData.indexOf("#SUBSTANCES\n"))
                                      << QStringList{"--yes"} << 1 << false
                                      << QByteArray("The new database holds no substance.");
        // Even with --yes a database without substances is refused, because that option answers
        // questions and does not lift the final check.
        QTest::newRow("not a data file") << QByteArray("hello world\n") << QStringList{"--yes"} << 1 << false
                                         << QByteArray("The new database holds no substance.");
        // The last field of a language line tells whether the language is shown, so with 0 the
        // only language drops out.
        QTest::newRow("no language shown") << QByteArray(validData).replace("1|English|1", "1|English|0")
                                           << QStringList{} << 1 << false
                                           << QByteArray("The new database has no language to show");
        // The second field is the language: the text now belongs to language 2, while language 1
        // is the only one shown.
        QTest::newRow("no UI texts") << QByteArray(validData).replace("1|1|Substance", "1|2|Substanz")
                                     << QStringList{} << 1 << false << QByteArray("The new database has no UI texts");
    }

    void create()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, flags);
        QFETCH(int, exitCode);
        QFETCH(bool, created);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        const QString dataPath = dir.filePath(QStringLiteral("va1.dat"));
        const QString dbPath = dir.filePath(QStringLiteral("new.mdb"));
        QVERIFY(writeFile(dataPath, data));
        const ToolRun r = run(QStringList{"create", dbPath, dataPath} + flags, dir.path());
        // Compared by hand rather than with QCOMPARE, so that a failure prints the tool's own
        // error text.
        QVERIFY2(r.exitCode == exitCode, r.err.constData());
        QVERIFY2(r.err.contains(message), r.err.constData());
        QCOMPARE(QFile::exists(dbPath), created);
        // The log lands in the tool's current directory, and only when the import ran to the end
        // (where it also tells why a database that cannot serve was not made).
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("import.log"))),
                 created || message.startsWith("The new database"));
        // This holds for the databases made with --allow-empty too: they lack content but have to
        // be well formed.
        if (created)
            QVERIFY(db::checkDatabase(dbPath));
    }

    // The same content in UTF-8, with or without a byte-order mark, and in Windows-1252 gives the
    // same log and the same rows: long lines are cut after as many characters in every encoding.
    void sameLogInEveryEncoding()
    {
        // The dash and the curly quotes take three bytes in UTF-8 and one in Windows-1252, so a
        // limit counted in bytes would cut the three files at different places.
        const QString accents = QStringLiteral("Éthanol à 100 % – “pur” ");
        QString text = QStringLiteral("#VANTORIS|1.00\n#DATE|01-07-2003\n#LANGUAGES\n1|Français|1\n2|Deutsch|1\n"
                                      "#SUBSTANCETITLES\n");
        text += "10|1|" + accents + "\n";
        // 24 characters twelve times make 288, of which 280 are kept: more than the 255 a title
        // may hold, yet short enough for the line to be read in one piece.
        text += "11|1|" + accents.repeated(12).left(280) + "\n";             // cut to 255, with a warning
        text += "12|2|" + QStringLiteral("Ä").repeated(492) + "\n";         // 497 characters: whole
        text += "13|2|" + QStringLiteral("Ü").repeated(493) + "\n";         // 498: an empty line follows
        text += "14|2|" + QStringLiteral("Ö").repeated(600) + "\n";         // in pieces
        // The first sentence is there to trigger the note about a reserved reference, the second
        // to carry a dash and a euro sign through each encoding.
        text += "#SENTENCES\nddd|x|1|31-12-2099\nA1|x|1|Gefahr – Abstand €\n";
        // Puts a real NUL character into the middle of the line, which the log has to report as
        // invalid.
        text += QStringLiteral("A2|x|2|Stra") + QChar(0) + QStringLiteral("ße\n");
        text += "#SUBSTANCES\n1090|C-1|Yes|33|x|3|II|F1|3|10\n#SUBSTANCECARDTITLE\n1|1|Substance\n";

        QByteArray cp1252;
        for (const QChar c : text) {
            // Below U+0100 the code of the characters used here is also their Windows-1252 byte,
            // as with É, U+00C9 and 0xC9. The four listed ones lie higher and have bytes of their
            // own, such as 0x96 for the dash U+2013.
            const char16_t u = c.unicode();
            const char* high = u == 0x2013 ? "\x96" : u == 0x201C ? "\x93" : u == 0x201D ? "\x94" : u == 0x20AC ? "\x80"
                                                                                                        : nullptr;
            // Stops the test when someone adds a character without a mapping, which the cast below
            // would silently cut to its low byte.
            QVERIFY(high || u < 0x100);
            cp1252 += high ? *high : char(u);
        }
        // The same text as plain UTF-8, as UTF-8 behind a byte-order mark, and as Windows-1252.
        // The first one is the reference for the other two.
        const QList<QByteArray> files{text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(), cp1252};

        QList<QByteArray> logs;
        QList<QStringList> contents;
        for (const QByteArray& bytes : files) {
            // A folder for each encoding keeps the logs apart, and the database name free for
            // `create`, which refuses an existing file.
            QTemporaryDir dir;
            const QString dataPath = dir.filePath(QStringLiteral("va1.dat"));
            const QString dbPath = dir.filePath(QStringLiteral("new.mdb"));
            QVERIFY(writeFile(dataPath, bytes));
            const ToolRun r = run({"create", dbPath, dataPath}, dir.path());
            QVERIFY2(r.exitCode == 0, r.err.constData());
            logs << readFile(dir.filePath(QStringLiteral("import.log")));
            // Declared after `dir`, so the connection is gone before the folder and the database
            // in it are removed.
            db::Connection c;
            QVERIFY(c.open(dbPath, db::Connection::OpenMode::ReadOnly));
            // The sorting makes the row lists comparable whatever order the rows are stored in.
            db::Statement s = c.prepare(QStringLiteral(
                "select TitleRef || '|' || TitleName from Titles union all "
                "select SentenceRef || '|' || LanguageCode || '|' || SentenceName from Sentences order by 1"));
            QStringList rows;
            while (s.next())
                rows << s.text(0);
            contents << rows;
        }
        // The expected lines are looked for in the first log alone; the loop below then demands
        // that the other logs equal it.
        QVERIFY(logs.at(0).contains("\tWarning! - Line is too long. First 255 characters saved.\r\n"));
        QVERIFY(logs.at(0).contains("\treserved sentence reference\r\n"));
        QVERIFY(logs.at(0).contains("\tinvalid character in line\r\n"));
        QVERIFY(logs.at(0).contains("Line 10\t\r\n\tEmpty line\r\n"));
        // The line for reference 14 has 5 + 600 = 605 characters. The first 498 are read as one
        // piece, and the other 107 come as a line of their own, which has no separators and
        // therefore too few fields.
        QVERIFY(logs.at(0).contains(("Line 12\t" + QStringLiteral("Ö").repeated(107) + "\r\n\tnot enough fields").toUtf8()));
        // With 5 + 492 = 497 characters this line still fits into one piece, so the log quotes it
        // whole; the warning is about its title, which is longer than 255.
        QVERIFY(logs.at(0).contains(("Line 9\t12|2|" + QStringLiteral("Ä").repeated(492) + "\r\n\tWarning!").toUtf8()));
        for (int i = 1; i < files.size(); ++i) {
            QCOMPARE(logs.at(i), logs.at(0));
            QCOMPARE(contents.at(i), contents.at(0));
        }
    }

    // Even --yes gives no leave to replace a file. The unchanged bytes and the absent log together
    // show that the tool turned back before importing.
    void refusesToOverwrite()
    {
        QTemporaryDir dir;
        const QString dataPath = dir.filePath(QStringLiteral("va1.dat"));
        const QString dbPath = dir.filePath(QStringLiteral("old.mdb"));
        QVERIFY(writeFile(dataPath, validData));
        QVERIFY(writeFile(dbPath, "precious"));
        const ToolRun r = run({"create", dbPath, dataPath, "--yes"}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("already exists"));
        QCOMPARE(readFile(dbPath), QByteArray("precious"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("import.log"))));
    }

    // A data file that can't be read is a failure of the work, exit code 1, not a usage error, and
    // no half-made database may stay behind.
    void missingDataFile()
    {
        QTemporaryDir dir;
        const QString dbPath = dir.filePath(QStringLiteral("new.mdb"));
        const ToolRun r = run({"create", dbPath, dir.filePath(QStringLiteral("none.dat"))}, dir.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("Error reading data file"));
        QVERIFY(!QFile::exists(dbPath));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("create without arguments") << QStringList{"create"};
        QTest::newRow("create with one argument") << QStringList{"create", "x.mdb"};
        QTest::newRow("create with three") << QStringList{"create", "x.mdb", "a.dat", "b.dat"};
        QTest::newRow("create with unknown option") << QStringList{"create", "x.mdb", "a.dat", "--force"};
        QTest::newRow("check without arguments") << QStringList{"check"};
        QTest::newRow("check with two") << QStringList{"check", "a", "b"};
        // The option may stand before or after the command, with its value as the next argument or
        // behind an equals sign. The rows from here on cover a value that is absent, not a number,
        // negative or given twice.
        QTest::newRow("timeout without seconds") << QStringList{"check", "x.mdb", "--timeout"};
        QTest::newRow("timeout not a number") << QStringList{"check", "x.mdb", "--timeout", "soon"};
        QTest::newRow("negative timeout") << QStringList{"--timeout", "-1", "check", "x.mdb"};
        QTest::newRow("timeout given twice") << QStringList{"check", "x.mdb", "--timeout", "1", "--timeout=2"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const ToolRun r = run(args, dir.path());
        // The named files do not exist, which by itself would give exit code 1. A 2 therefore
        // shows that the arguments were refused before a file was looked at.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("usage"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.mdb"))));
    }

    void check()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.mdb"));
        const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
        const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
        QString error;
        // Built through the library and not with the tool's own `create`, so a fault in that
        // command does not disturb this test.
        QVERIFY2(createDatabaseFromData(good, validData, &error), qPrintable(error));
        QVERIFY(writeFile(junk, "not a database at all"));
        QCOMPARE(run({"check", good}, dir.path()).exitCode, 0);
        QCOMPARE(run({"check", junk}, dir.path()).exitCode, 1);
        QCOMPARE(run({"check", missing}, dir.path()).exitCode, 1);
        // Opening a missing file with SQLite can create it, so the test makes sure that `check`
        // leaves none behind.
        QVERIFY(!QFile::exists(missing));

        // A damaged page passes the probe but not SQLite's quick check, whose lines are shown.
        const QString damaged = dir.filePath(QStringLiteral("damaged.mdb"));
        // The damage goes into a copy, because `good` is checked again further down and serves as
        // the source of the other copies.
        QVERIFY(QFile::copy(good, damaged));
        QVERIFY(damagePage(damaged, QStringLiteral("TitlesByName")));
        QVERIFY(db::checkDatabase(damaged));
        const ToolRun r = run({"check", damaged}, dir.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("damaged database\n"), r.out.constData());
        QVERIFY2(r.out.contains("Page "), r.out.constData());
        QVERIFY(run({"check", good}, dir.path()).out.endsWith("usable database\n"));

        // An index key that no longer agrees with its table: every page is well formed, but a search
        // by UN number would miss the substance. The full check finds it.
        const QString wrongKey = dir.filePath(QStringLiteral("wrongkey.mdb"));
        QVERIFY(QFile::copy(good, wrongKey));
        // The index still holds one entry for the row, but under 1091, so looking up the row's
        // real number 1090 in the index finds nothing.
        QVERIFY(changeIndexKey(wrongKey, QStringLiteral("SubstancesByNumber"), 1090, 1091));
        const ToolRun flipped = run({"check", wrongKey}, dir.path());
        QCOMPARE(flipped.exitCode, 1);
        QVERIFY2(flipped.out.contains("damaged database\n"), flipped.out.constData());
        QVERIFY2(flipped.out.contains("missing from index SubstancesByNumber"), flipped.out.constData());
        // Fractions of a second are accepted, and a limit of 0 must not make the check stop at
        // once.
        QCOMPARE(run({"check", good, "--timeout", "2.5"}, dir.path()).exitCode, 0);
        QCOMPARE(run({"--timeout=0", "check", good}, dir.path()).exitCode, 0);

        // A file that carries a trigger is refused, with the reason.
        const QString trap = dir.filePath(QStringLiteral("trap.mdb"));
        QVERIFY(QFile::copy(good, trap));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(trap).constData(), &db), SQLITE_OK);
        // The trigger does nothing and never fires here; its presence alone is what `check` has to
        // object to.
        QCOMPARE(sqlite3_exec(db, "create trigger Watch after delete on Titles begin select 1; end", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        const ToolRun trapped = run({"check", trap}, dir.path());
        QCOMPARE(trapped.exitCode, 1);
        QVERIFY2(trapped.err.contains("the database carries a trigger ('Watch')"), trapped.err.constData());
    }

    // A name is a file name, never an SQLite URI: "file:...?mode=memory" makes that very file.
    void uriLikeNamesAreFileNames()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("va.dat")), validData));
        const QString name = QStringLiteral("file:new.mdb?mode=memory");
        const ToolRun created = run({"create", name, "va.dat", "--yes"}, dir.path());
        QCOMPARE(created.exitCode, 0);
        // Read as a URI, the name would give a database in memory and leave no file at all, or one
        // called new.mdb.
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), created.err.constData());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("new.mdb"))));
        // check file:x.mdb checks the file of that name, not x.mdb.
        QVERIFY(QFile::copy(dir.filePath(name), dir.filePath(QStringLiteral("x.mdb"))));
        const ToolRun checked = run({"check", "file:x.mdb"}, dir.path());
        QCOMPARE(checked.exitCode, 1);
        QVERIFY2(checked.err.contains("does not exist"), checked.err.constData());
        QCOMPARE(run({"check", name}, dir.path()).exitCode, 0);
    }

#if defined(Q_OS_UNIX)
    // A link planted as import.log is replaced by the log; the file it points to is left alone.
    void importLogLinkNotFollowed()
    {
        QTemporaryDir dir;
        // The link's target lies in a second folder, so it can change only if the tool writes
        // through the link.
        QTemporaryDir outside;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("va.dat")), validData));
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QVERIFY(writeFile(victim, "precious"));
        QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("import.log"))));
        QCOMPARE(run({"create", "new.mdb", "va.dat", "--yes"}, dir.path()).exitCode, 0);
        QCOMPARE(readFile(victim), QByteArray("precious"));
        // The name must now belong to a regular file holding the new log, not to a link that was
        // merely left unused.
        QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("import.log"))).isSymLink());
        QVERIFY(readFile(dir.filePath(QStringLiteral("import.log"))).contains("lines read"));
    }
#endif

    // --timeout stops a query that works too long; the command reports it like any failing query.
    void timeoutStopsASlowQuery()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slow.mdb"));
        QString error;
        QVERIFY2(createDatabaseFromData(path, validData, &error), qPrintable(error));
        // 300 substances under one reference with 1000 names each, and no index for the order: the
        // search sorts 300,000 rows before it can give the first.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // The data starts with one substance; adding n = 1 to 299 to its ID makes 300. The new
        // names take reference 10, the one that substance points to, so the join gives 300 * 1000
        // rows. Dropping the old Titles table takes its indexes with it.
        const char* craft =
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 299) "
            "insert into Substances select ID + i, TitleRef, NumberValue, HIN, Label, Class, Reference, "
            "DefaultValue, CC, PG, ADRClass from Substances, n; "
            "drop table Titles; create table Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch); "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
            "insert into Titles select 10, 1, 'A' || i, 'A' || i from n; drop index SubstancesByNumber;";
        QCOMPARE(sqlite3_exec(db, craft, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The limit is one millisecond, far less than sorting that many rows takes.
        const ToolRun r = run({"search", path, "--name", "a", "--language", "1", "--timeout", "0.001"}, dir.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("the query took too long and was stopped"), r.err.constData());
        // A1 is the first of the made-up names; the tabs keep longer ones such as A10 from
        // matching. A stopped search must not print it as if it were a result.
        QVERIFY(!r.out.contains("\tA1\t"));
    }
};

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestToolCreate)
#include "tst_toolcreate.moc"
