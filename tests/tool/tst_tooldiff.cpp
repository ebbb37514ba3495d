/*
 * Runs vantoris-tool diff as a separate process on two small databases and checks its output and
 * exit code. initTestCase() builds both databases once, the second from an edited copy of the
 * first one's data text, and the tests reach them through the paths in m_old and m_new. The same
 * differences are then looked for in the plain text, the tab-separated and the JSON output.
 */
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace testsupport;

// vantoris-tool diff: the update's change summary for any two database files.
class TestToolDiff : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_old;
    QString m_new;

    ToolResult diff(const QStringList& args)
    {
        return runProgram(toolPath(), QStringList { "diff" } + args, toolEnvironment(m_dir.path()));
    }

private slots:
    void initTestCase()
    {
        // The new edition: HIN of UN 1090 changed, UN 1005 added, card C-1 gains a sentence.
        const QByteArray before = minimalDataFile("01-06-2025");
        // replace() does nothing when its pattern is absent, so each pattern must match the text
        // of minimalDataFile() exactly. The A2 line goes in before #CARDS so that it falls under
        // the sentences, and title 20 is there for the appended UN 1005 record, whose last field
        // refers to it. Appending that record needs the substances to be the last section.
        const QByteArray after = QByteArray(minimalDataFile("01-12-2025"))
                                     .replace("1090|C-1|Yes|33|", "1090|C-1|Yes|336|")
                                     .replace("#CARDS\nC-1|A1\n", "A2|x|1|Two\n#CARDS\nC-1|A1,A2\n")
                                     .replace("10|1|ACETONE\n", "10|1|ACETONE\n20|1|AMMONIA\n")
            + "1005|C-1|Yes|268|x|2||2TC|2.3+8|20\n";
        m_old = m_dir.filePath(QStringLiteral("old.mdb"));
        m_new = m_dir.filePath(QStringLiteral("new.mdb"));
        QString error;
        QVERIFY2(createDatabaseFromData(m_old, before, &error), qPrintable(error));
        QVERIFY2(createDatabaseFromData(m_new, after, &error), qPrintable(error));
    }

    void text()
    {
        const ToolResult r = diff({ m_old, m_new });
        // Finding differences still gives 0, so a script cannot tell from the exit code alone
        // whether the editions differ.
        QCOMPARE(r.exitCode, 0);
        for (const char* line : { "Edition date:   01-06-2025 -> 01-12-2025",
                 "Substances:     1 -> 2 (1 added, 0 removed, 1 changed)",
                 "Substances added (1):\n  UN 1005  AMMONIA", "  UN 1090  ACETONE\n      HIN: 33 -> 336",
                 "Cards changed in sentences or texts (1): C-1" })
            QVERIFY2(r.out.contains(QLatin1String(line)), qPrintable(r.out));
    }

    void tsv()
    {
        const ToolResult r = diff({ m_old, m_new, "--format", "tsv" });
        QCOMPARE(r.exitCode, 0);
        // The whole output is compared, so an extra or misplaced row fails. Rows keep all six
        // columns even where they are empty, and the closing empty string stands for the line
        // break after the last row.
        QCOMPARE(r.out.split('\n'),
            (QStringList { "kind\tUN\tname\tfield\told\tnew", "edition\t\t\tdate\t01-06-2025\t01-12-2025",
                "substance added\t1005\tAMMONIA\t\t\t", "substance changed\t1090\tACETONE\tHIN\t33\t336",
                "card changed\t\tC-1\t\t\t", "" }));
    }

    void json()
    {
        // The format is joined to its option here, while tsv() passes it as a separate argument;
        // both spellings must work.
        const ToolResult r = diff({ m_old, m_new, "--format=json", "--language", "1" });
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o.value("before").toObject().value("date").toString(), QStringLiteral("2025-06-01"));
        QCOMPARE(o.value("after").toObject().value("substances").toInt(), 2);
        const QJsonObject substances = o.value("substances").toObject();
        QCOMPARE(substances.value("added").toArray().first().toObject().value("name").toString(),
            QStringLiteral("AMMONIA"));
        const QJsonObject changed = substances.value("changed").toArray().first().toObject();
        QCOMPARE(changed.value("un").toInt(), 1090);
        QCOMPARE(changed.value("fields").toArray().first().toObject().value("new").toString(),
            QStringLiteral("336"));
        QCOMPARE(o.value("cards").toObject().value("changed").toArray(), QJsonArray { "C-1" });
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("nothing changed") << QStringList { "@new", "@new" } << 0;
        QTest::newRow("not a database") << QStringList { "@old", "@junk" } << 1;
        QTest::newRow("missing file") << QStringList { "@missing", "@new" } << 1;
        QTest::newRow("one file") << QStringList { "@old" } << 2;
        QTest::newRow("unknown format") << QStringList { "@old", "@new", "--format", "xml" } << 2;
        QTest::newRow("bad language") << QStringList { "@old", "@new", "--language", "x" } << 2;
    }

    void exitCodes()
    {
        QFETCH(QStringList, args);
        const QString junk = m_dir.filePath(QStringLiteral("junk.mdb"));
        QVERIFY(writeFile(junk, "hello world"));
        for (QString& a : args) {
            if (a == QLatin1String("@old"))
                a = m_old;
            else if (a == QLatin1String("@new"))
                a = m_new;
            else if (a == QLatin1String("@junk"))
                a = junk;
            else if (a == QLatin1String("@missing"))
                a = m_dir.filePath(QStringLiteral("missing.mdb"));
        }
        const ToolResult r = diff(args);
        QFETCH(int, exitCode);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        // Holds for every row: trying to open a missing database must not leave a new file behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TestToolDiff)
#include "tst_tooldiff.moc"
