/*
 * Runs the command line program as a separate process and checks its exit code, its table on
 * standard output and its messages on standard error. initTestCase() writes one database into a
 * temporary directory, tool() starts a command and returns the outcome as a Run, and the tests
 * compare that with the rows known from the fixture. Tests that need other contents work on a copy
 * or a new file, because the first database is shared. Exit code 0 stands for rows found, 1 for
 * none found or an unreadable database, 2 for arguments such as a bad language or limit.
 */
#include "search/SearchFixture.h"

#include <QProcess>
#include <QtTest>

// vantoris-tool search and find: the window's search and quick find on the command line.
class TestCmdSearch : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    // Holds the databases of these tests and is deleted with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
    QString m_db;

    struct Run {
        int code = -1;
        QStringList lines;
        QString err;
    };

    // Needs initTestCase() to have run, because it reads m_settings. The command goes in front of
    // the arguments.
    Run tool(const QStringList& args, const QString& command = QStringLiteral("search"))
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables lead to the temporary settings, so that the child process looks there and
        // not in the user's home directory.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_settings->path());
        env.insert(QStringLiteral("HOME"), m_settings->path());
        p.setProcessEnvironment(env);
        // The directory of the program comes from the environment, so the variable has to be set
        // for the test run.
        p.start(qEnvironmentVariable("VANTORIS_BIN_DIR") + QStringLiteral("/vantoris-tool"),
                QStringList{command} + args);
        // QVERIFY leaves the enclosing function with a plain return, which a function returning a
        // Run cannot contain; the lambda gives it a void one. A timeout after 30 seconds is
        // recorded as a failure, but tool() itself goes on.
        [&] { QVERIFY(p.waitForFinished(30000)); }();
        Run r;
        r.code = p.exitCode();
        // Dropping empty parts removes the one after the final newline, so lines.size() is the
        // heading plus the rows.
        r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        m_db = m_dir.filePath(QStringLiteral("tool.mdb"));
        QVERIFY(fixture::createDatabase(m_db));
    }

    void rowsWithTitles()
    {
        const Run r = tool({m_db, QStringLiteral("--language"), QStringLiteral("1"), QStringLiteral("--name"),
                            QStringLiteral("ACETONE")});
        QCOMPARE(r.code, 0);
        // The heading and two rows: substances 1 and 8 are both called ACETONE. The longer ACETONE
        // CYANOHYDRIN, STABILIZED is not among them, because the whole name was given.
        QCOMPARE(r.lines.size(), 3);
        QCOMPARE(r.lines.at(0), QStringLiteral("UN Number\tSubstance Name\tHIN\tADR Label\tADR Classification\tTAVC\t"
                                               "Default\tID"));
        QCOMPARE(r.lines.at(1), QStringLiteral("1090\tACETONE\t33\t3\t3, F1, II\tT301\tYes\t1"));
        QVERIFY(r.err.contains(QStringLiteral("2 Records found")));
    }

    void criteriaAndLanguage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rows");
        // ACETONE twice, ACETONE CYANOHYDRIN, STABILIZED and ACETYLENE, DISSOLVED. "Acetic acid
        // solution" is not counted; its search form begins with "A~".
        QTest::newRow("typed prefix") << QStringList{"--name", "ace"} << 4;
        QTest::newRow("0012") << QStringList{"--un", "0012"} << 1;
        // Either criterion is enough: substance 2 has the number, and 1, 5, 8 and 10 have HIN 33.
        QTest::newRow("any") << QStringList{"--un", "1541", "--hin", "33"} << 5;
        QTest::newRow("all") << QStringList{"--un", "1090", "--hin", "33", "--all"} << 2;
        QTest::newRow("label and tavc") << QStringList{"--label", "8", "--tavc", "T801", "--all"} << 2;
        // "100% PURE_OIL" contains the sign but does not begin with it. Taken as a wildcard, it
        // would match the other titles too.
        QTest::newRow("percent literal") << QStringList{"--name", "%"} << 0;
        QTest::newRow("French") << QStringList{"--language", "2", "--name", "ACÉTONE"} << 1;
    }
    void criteriaAndLanguage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, rows);
        const Run r = tool(QStringList{m_db} + args);
        // As find: 1 when nothing is found.
        QCOMPARE(r.code, rows > 0 ? 0 : 1);
        // The heading is printed even when no row follows.
        QCOMPARE(r.lines.size(), 1 + rows);
    }

    // search and find: the same exit codes for the same outcome, and the same reasons.
    void searchAndFindAgree_data()
    {
        QTest::addColumn<QStringList>("searchArgs");
        QTest::addColumn<QStringList>("findArgs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("rows") << QStringList{"DB", "--un", "1090"} << QStringList{"DB", "1090"} << 0
                              << "Records found";
        QTest::newRow("no rows") << QStringList{"DB", "--un", "9999"} << QStringList{"DB", "qqqqqq"} << 1
                                 << "No Records found";
        QTest::newRow("missing file") << QStringList{"MISSING", "--un", "1090"} << QStringList{"MISSING", "1090"}
                                      << 1 << "The database could not be opened!\nvantoris-tool ";
        QTest::newRow("language the database lacks")
            << QStringList{"DB", "--language", "9", "--un", "1090"} << QStringList{"DB", "1090", "--language", "9"}
            << 2 << "the database has no language 9; its languages are 1 (English), 2 (Français)";
    }
    void searchAndFindAgree()
    {
        QFETCH(QStringList, searchArgs);
        QFETCH(QStringList, findArgs);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
        // The words DB and MISSING turn into paths here. The loop goes over pointers so that the
        // fetched lists themselves change, not copies of them.
        for (QStringList* args : {&searchArgs, &findArgs}) {
            args->replaceInStrings(QStringLiteral("MISSING"), missing);
            args->replaceInStrings(QStringLiteral("DB"), m_db);
        }
        // Both commands have finished before the first comparison. "Records found" is also part of
        // "No Records found", so the exit code is what tells those two outcomes apart.
        for (const Run& r : {tool(searchArgs), tool(findArgs, QStringLiteral("find"))}) {
            QCOMPARE(r.code, code);
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        }
    }

    void languageFromSettings()
    {
        // Stored language 2: the French title is found without --language.
        QSettings store(QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
        store.setValue(QStringLiteral("Language"), QStringLiteral("2"));
        // Writes the value to disk before the other process starts and reads it.
        store.sync();
        const Run r = tool({m_db, QStringLiteral("--name"), QStringLiteral("acé")});
        // Removed before the checks, because a failing QCOMPARE leaves the method at once and the
        // stored language would then affect the tests that follow.
        store.remove(QStringLiteral("Language"));
        store.sync();
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines.size(), 2);
        QVERIFY(r.lines.at(1).contains(QStringLiteral("ACÉTONE")));
    }

    void errors()
    {
        Run r = tool({m_db});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("Please select at least one search criteria")));
        r = tool({m_dir.filePath(QStringLiteral("missing.mdb")), QStringLiteral("--un"), QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("The database could not be opened!")));
        r = tool({m_db, QStringLiteral("--language"), QStringLiteral("x"), QStringLiteral("--un"), QStringLiteral("1")});
        QCOMPARE(r.code, 2);
        r = tool({m_dir.filePath(QStringLiteral("missing.mdb")), QStringLiteral("x")}, QStringLiteral("find"));
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("The database could not be opened!")));

        // A damaged page that the query reads: the reason, never "No Records found".
        const QString damaged = m_dir.filePath(QStringLiteral("damaged.mdb"));
        // The damage goes into a copy, since later tests still read m_db.
        QVERIFY(QFile::copy(m_db, damaged));
        QVERIFY(testsupport::damagePage(damaged, QStringLiteral("SubstancesByNumber")));
        r = tool({damaged, QStringLiteral("--un"), QStringLiteral("1090")});
        QCOMPARE(r.code, 1);
        // Not even the heading is printed, unlike a search that finds nothing.
        QVERIFY(r.lines.isEmpty());
        QVERIFY2(r.err.contains(QStringLiteral("The database could not be read: ")), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Records found")));
    }

    void find_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("status");
        QTest::newRow("name, best first") << QStringList{"acetone"} << 0 << 3 << "1090\tACETONE\t33\t3\t3, F1, II\tT301\tYes\t1"
                                          << "3 Records found";
        QTest::newRow("UN number with UN") << QStringList{"UN 1436"} << 0 << 1 << "1436\tZINC POWDER\t" << "1 Record found";
        QTest::newRow("a typing error") << QStringList{"zinc powdr"} << 0 << 1 << "1436\tZINC POWDER\t"
                                        << "1 Record found";
        // The count stays 3 although substance 1 alone has a French title; the row of that title
        // comes first.
        QTest::newRow("French names shown") << QStringList{"acetone", "--language", "2"} << 0 << 3
                                            << "1090\tACÉTONE\t" << "3 Records found";
        QTest::newRow("limit cuts rows, not the count") << QStringList{"acetone", "--limit", "1"} << 0 << 1
                                                        << "1090\tACETONE\t" << "3 Records found";
        QTest::newRow("nothing found") << QStringList{"qqqqqq"} << 1 << 0 << "" << "No Records found";
        // Put into the SQL text, the quote would end the string and 1=1 would hold for each row.
        // As plain search text it matches no name.
        QTest::newRow("hostile text") << QStringList{"--", "%' OR 1=1 --"} << 1 << 0 << "" << "No Records found";
        QTest::newRow("no text") << QStringList{} << 2 << 0 << "" << "usage";
        QTest::newRow("bad limit") << QStringList{"acetone", "--limit", "x"} << 2 << 0 << "" << "usage";
        QTest::newRow("bad language") << QStringList{"acetone", "--language", "x"} << 2 << 0 << "" << "usage";
    }
    void find()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(int, rows);
        QFETCH(QString, firstRow);
        QFETCH(QString, status);
        const Run r = tool(QStringList{m_db} + args, QStringLiteral("find"));
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(status), qPrintable(r.err));
        // After a usage error there is no table to compare; the code and the message have been
        // checked above.
        if (code == 2)
            return;
        QCOMPARE(r.lines.size(), 1 + rows);
        QCOMPARE(r.lines.first(), QStringLiteral("UN Number\tSubstance Name\tHIN\tADR Label\tADR Classification\tTAVC\t"
                                                 "Default\tID"));
        // Just the beginning is compared. Where the expected text ends in a tab, that tab closes
        // the name, so a longer name would not pass.
        if (rows > 0)
            QVERIFY2(r.lines.at(1).startsWith(firstRow), qPrintable(r.lines.at(1)));
    }

    // A crafted name cannot drive the terminal: escape, bell, form feed and NUL come out as U+FFFD,
    // in the rows of search and find alike.
    void controlCharactersNeverReachTheTerminal()
    {
        const QString path = m_dir.filePath(QStringLiteral("controls.mdb"));
        QVERIFY(QFile::copy(m_db, path));
        {
            // The block closes the connection before the tool opens the same file.
            db::Connection c;
            QVERIFY(c.open(path));
            // Changes the English titles of substances 1 and 8. The commands below look for the UN
            // number, so they do not depend on the altered name.
            QVERIFY2(c.exec(QStringLiteral("update Titles set TitleName = 'ACE' || char(27) || '[2J' || char(7) || "
                                           "char(12) || char(0) || char(155) || 'TONE' || char(9) || char(13) || char(10) "
                                           "where TitleName = 'ACETONE'")),
                     qPrintable(c.lastError()));
        }
        // The codes 27, 7, 12, 0 and 155 each become U+FFFD. Tab, carriage return and line feed
        // become spaces, the three added in the check below, so a name cannot start a new column
        // or row.
        const QString shown = QString::fromUtf16(u"ACE\uFFFD[2J\uFFFD\uFFFD\uFFFD\uFFFDTONE");
        for (const QString& command : {QStringLiteral("search"), QStringLiteral("find")}) {
            const Run r = command == QLatin1String("search")
                ? tool({path, QStringLiteral("--language"), QStringLiteral("1"), QStringLiteral("--un"), QStringLiteral("1090")})
                : tool({path, QStringLiteral("1090"), QStringLiteral("--language"), QStringLiteral("1")}, command);
            QCOMPARE(r.code, 0);
            QVERIFY2(r.lines.size() >= 2, qPrintable(r.err));
            const QString rows = r.lines.join(QLatin1Char('\n'));
            // Tab and newline are let through because they separate the columns and the joined
            // lines. The range from 7F to 9F covers delete and the upper control characters, such
            // as 155, which is 9B.
            for (const QChar c : rows)
                QVERIFY2(c == u'\t' || c == u'\n' || (c >= u' ' && !(c >= u'\x7f' && c <= u'\x9f')),
                         qPrintable(QStringLiteral("%1: U+%2").arg(command).arg(c.unicode(), 4, 16, QLatin1Char('0'))));
            QVERIFY2(r.lines.at(1).startsWith(QStringLiteral("1090\t") + shown + QStringLiteral("   \t")),
                     qPrintable(r.lines.at(1)));
        }
    }

    void demonstrationData()
    {
        const QString path = m_dir.filePath(QStringLiteral("demo.mdb"));
        QString error;
        QVERIFY2(testsupport::createDatabaseFromData(
                     path, testsupport::readFile(testsupport::sourceDir() + QStringLiteral("/data/va-demo.dat")), &error),
                 qPrintable(error));
        // A typed beginning finds every upper-case name that starts with it; the whole name only itself.
        const Run typed = tool({path, QStringLiteral("--language"), QStringLiteral("1"), QStringLiteral("--name"),
                                QStringLiteral("nitrogen")});
        // The heading and two names that begin with NITROGEN; the whole name below leaves one of
        // them.
        QCOMPARE(typed.lines.size(), 3);
        const Run entry = tool({path, QStringLiteral("--language"), QStringLiteral("1"), QStringLiteral("--name"),
                                QStringLiteral("NITROGEN, COMPRESSED")});
        QCOMPARE(entry.lines.size(), 2);
        QVERIFY(entry.lines.at(1).startsWith(QStringLiteral("1066\tNITROGEN, COMPRESSED\t")));
    }
};

// Creates an application object without a user interface. The .moc file is included because a
// class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCmdSearch)
#include "tst_cmdsearch.moc"
