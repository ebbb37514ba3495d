/*
 * Runs the tool's card command as a separate process and judges it from outside: exit code,
 * standard output and error output. The tests read one fixture database, built before the first of
 * them, and share a temporary home directory that keeps the tool away from the user's own
 * settings. Table-driven tests take their rows from the function of the same name ending in _data.
 * Across these rows, exit code 1 means that the card, its texts or the database could not be had,
 * and 2 that the arguments themselves were refused.
 */
#include "CardFixture.h"
#include "support/ToolRun.h"

#include "db/Connection.h"

#include <QSettings>
#include <QTest>

// vantoris-tool card: the composer on the command line.
class TestCardTool : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests of this class, so a test that needs other data has to change a copy, as
    // controlCharactersReplaced does.
    std::unique_ptr<CardFixture> m_fixture;
    QTemporaryDir m_home;

    using Result = testsupport::ToolResult;

    // Puts the subcommand in front, so callers pass just what follows "card" on the command line.
    // The environment is built from m_home, which is why settings written there reach the child
    // process.
    Result run(const QStringList& args)
    {
        return testsupport::runProgram(testsupport::toolPath(), QStringList{QStringLiteral("card")} + args,
                                       testsupport::toolEnvironment(m_home.path()));
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    void textFormat()
    {
        const Result r = run({m_fixture->path(), QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--language"),
                              QStringLiteral("1")});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n');
        // Label at 100 twips, value at its tab stop (2500): one column per 100 twips.
        QCOMPARE(lines.at(0), QStringLiteral(" Substance               ACETONE"));
        QVERIFY(lines.contains(QStringLiteral(" Intervention card")));
        QVERIFY2(lines.contains(QStringLiteral(" 1   FIRE")), qPrintable(r.out));
        QVERIFY(lines.contains(QString::fromUtf16(u"  \u2022 Use water spray")));
        QVERIFY(lines.contains(QStringLiteral("  Keep upwind")));
    }

    void otherFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("start");
        QTest::newRow("rtf") << "rtf" << "{\\rtf1";
        QTest::newRow("html") << "html" << "<!DOCTYPE html";
    }
    void otherFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, start);
        const Result r = run({m_fixture->path(), QStringLiteral("--tavc"), QStringLiteral("C01"),
                              QStringLiteral("--language"), QStringLiteral("2"), QStringLiteral("--format"), format});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(start));
        // The German word shows that --language 2 took effect, which the start of the output alone
        // would not.
        QVERIFY(r.out.contains(QStringLiteral("FEUER")));
    }

    // Without --language, the stored language.
    // Texts of a crafted database cannot drive the terminal or break the page: escape, bell, form
    // feed, NUL and the C1 controls come out as U+FFFD in the text and HTML formats.
    void controlCharactersReplaced_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << "text";
        QTest::newRow("html") << "html";
    }
    void controlCharactersReplaced()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("controls.db"));
        // The texts are changed in a copy, because the fixture database serves the other tests
        // too.
        QVERIFY(QFile::copy(m_fixture->path(), path));
        {
            // The inner block ends the connection's life before the tool opens the same file.
            db::Connection c;
            QVERIFY(c.open(path));
            QVERIFY2(c.exec(QStringLiteral(
                         "update Sentences set SentenceName = 'Use' || char(27) || '[31m water' || char(7) || char(12) || "
                         "char(0) || char(155) || ' spray' where SentenceRef = 'B11' and LanguageCode = 1; "
                         "update Titles set TitleName = 'ACE' || char(27) || ']0;owned' || char(7) || 'TONE' "
                         "where TitleRef = 10 and LanguageCode = 1")),
                     qPrintable(c.lastError()));
        }
        const Result r = run({path, QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--language"),
                              QStringLiteral("1"), QStringLiteral("--format"), format});
        QCOMPARE(r.exitCode, 0);
        // Goes through the whole output, not just the two changed texts. A line feed is the one
        // control character let through; a tab or carriage return would fail as well, and the
        // message names the code point.
        for (const QChar c : r.out)
            QVERIFY2(c == u'\n' || (c >= u' ' && !(c >= u'\x7f' && c <= u'\x9f')),
                     qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        // The four replacements in a row stand for bell, form feed, NUL and 155 (U+009B): one for
        // one, with nothing dropped. The printable rest of the escape sequence, "[31m", stays as
        // ordinary text.
        QVERIFY2(r.out.contains(QString::fromUtf16(u"Use\uFFFD[31m water\uFFFD\uFFFD\uFFFD\uFFFD spray")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QString::fromUtf16(u"ACE\uFFFD]0;owned\uFFFDTONE")), qPrintable(r.out));
    }

    void storedLanguage()
    {
        QSettings stored(m_home.filePath(QStringLiteral("Quenderly/Vantoris.conf")), QSettings::IniFormat);
        stored.setValue(QStringLiteral("Language"), QStringLiteral("2"));
        // The child process reads the file, so the value must be on disk before it starts.
        stored.sync();
        const Result r = run({m_fixture->path(), QStringLiteral("--id"), QStringLiteral("1")});
        // Taken out before the checks, since a failing check leaves the function at once and the
        // language would stay behind in the shared home directory.
        stored.remove(QStringLiteral("Language"));
        QCOMPARE(r.exitCode, 0);
        // The line end matters: "ACETON" alone would also be found in the English "ACETONE".
        QVERIFY2(r.out.contains(QStringLiteral("ACETON\n")), qPrintable(r.out));
    }

    // A card code as the criteria take it: blanks around it and letter case do not matter; a code
    // that names no card is an error, never an empty card.
    void cardCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("as stored") << "C01" << 0;
        QTest::newRow("lower case") << "c01" << 0;
        QTest::newRow("blanks around") << " C01 " << 0;
        QTest::newRow("no such card") << "ZZZ" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("blanks only") << "   " << 1;
        // The quotes must be looked up as part of the code. Read as SQL, the condition would hold
        // for every row and the tool would find a card.
        QTest::newRow("hostile") << "C01' or '1'='1" << 1;
    }
    void cardCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, exitCode);
        const Result r = run({m_fixture->path(), QStringLiteral("--tavc"), code, QStringLiteral("--language"),
                              QStringLiteral("1")});
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode == 0) {
            // The reference is a second run with the code as stored, so the other spellings must
            // give exactly the same card, character for character.
            const Result stored = run({m_fixture->path(), QStringLiteral("--tavc"), QStringLiteral("C01"),
                                       QStringLiteral("--language"), QStringLiteral("1")});
            QCOMPARE(r.out, stored.out);
            QVERIFY(r.out.contains(QStringLiteral("C01")));
        } else {
            QVERIFY(r.out.isEmpty());
            // The message repeats the code as it was typed, blanks included: three blanks appear
            // as three blanks between the quotes.
            QVERIFY2(r.err.contains(QStringLiteral("no card with the code \"%1\"").arg(code)), qPrintable(r.err));
        }
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no card") << QStringList{"DB", "--id", "999", "--language", "1"} << 1;
        // Language 4 is in the database but has no UI texts, hence 1; language 9 further down is
        // not there at all and counts as a wrong argument, hence 2.
        QTest::newRow("language without UI texts") << QStringList{"DB", "--id", "1", "--language", "4"} << 1;
        QTest::newRow("no database") << QStringList{"/nonexistent/x.db", "--id", "1"} << 1;
        QTest::newRow("neither id nor code") << QStringList{"DB"} << 2;
        QTest::newRow("both id and code") << QStringList{"DB", "--id", "1", "--tavc", "C01"} << 2;
        QTest::newRow("id not a number") << QStringList{"DB", "--id", "1x"} << 2;
        // 999 is accepted as an id and merely finds no card, while 40000 is refused before any
        // search.
        QTest::newRow("id out of range") << QStringList{"DB", "--id", "40000"} << 2;
        QTest::newRow("unknown format") << QStringList{"DB", "--id", "1", "--format", "pdf"} << 2;
        QTest::newRow("unknown option") << QStringList{"DB", "--id", "1", "--colour"} << 2;
        QTest::newRow("language not in the database") << QStringList{"DB", "--id", "1", "--language", "9"} << 2;
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        // "DB" is replaced wherever it occurs within an argument, so no other argument of a row
        // may contain these two letters.
        args.replaceInStrings(QStringLiteral("DB"), m_fixture->path());
        const Result r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
        // The row with the unknown language must also list the languages that can be chosen, with
        // number and name.
        if (QTest::currentDataTag() == QByteArrayLiteral("language not in the database"))
            QVERIFY2(r.err.contains(QStringLiteral("1 (English), 2 (Deutsch), 3 (Partial), 4 (Bare)")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCardTool)
#include "tst_cardtool.moc"
