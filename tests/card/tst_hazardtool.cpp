#include "AdrCodes.h"
#include "CardFixture.h"

#include "card/AdrLabels.h"
#include "card/HazardPainter.h"
#include "db/DatabaseChecks.h"
#include "support/ToolRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// vantoris-tool hin and picture: meanings and pictures for scripts.
class TestHazardTool : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardFixture> m_fixture;
    QTemporaryDir m_home;

    using Result = testsupport::ToolResult;

    Result run(const QStringList& args)
    {
        QProcessEnvironment env = testsupport::toolEnvironment(m_home.path());
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return testsupport::runProgram(testsupport::toolPath(), args, env);
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    void hin_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::newRow("listed, English by default")
            << QStringList{"33"} << 0 << QString::fromUtf16(u"highly flammable liquid (flash-point below 23\u00a0°C)\n");
        QTest::newRow("X: the warning follows")
            << QStringList{"X423", "--lang", "de"} << 0
            << QString::fromUtf16(u"fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet, oder "
                                  u"entzündbarer fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase "
                                  u"bildet, oder selbsterhitzungsfähiger fester Stoff, der mit Wasser gefährlich "
                                  u"reagiert und entzündbare Gase bildet\n"
                                  u"Reagiert gefährlich mit Wasser \u2014 kein Wasser verwenden\n");
        QTest::newRow("composed, French: marked, exit 3")
            << QStringList{"--lang", "fr", "62"} << 3
            << "toxicité ou danger d'infection; émanation de gaz résultant de pression ou d'une réaction chimique\n";
        QTest::newRow("composed with X: the warning follows, exit 3")
            << QStringList{"X39"} << 3
            << QString::fromUtf16(u"flammability of liquids (vapours) and gases or self-heating liquid; risk of "
                                  u"spontaneous violent reaction; reacts dangerously with water\n"
                                  u"Reacts dangerously with water \u2014 do not use water\n");
        QTest::newRow("X668, new in the list") << QStringList{"X668"} << 0
                                               << QString::fromUtf16(u"highly toxic substance, corrosive, which reacts "
                                                                     u"dangerously with water\nReacts dangerously with "
                                                                     u"water \u2014 do not use water\n");
        QTest::newRow("not a HIN") << QStringList{"3a"} << 1 << "";
        QTest::newRow("too long") << QStringList{"X3333"} << 1 << "";
        // UN numbers and other texts that are no hazard identification number (5.3.2.3.1).
        for (const char* text : {"1005", "1203", "11", "19", "0000", "X2", "X0", "01"})
            QTest::newRow(text) << QStringList{QString::fromLatin1(text)} << 1 << "";
        QTest::newRow("no code") << QStringList{} << 2 << "";
        QTest::newRow("two codes") << QStringList{"33", "30"} << 2 << "";
        QTest::newRow("unknown language") << QStringList{"33", "--lang", "it"} << 2 << "";
        QTest::newRow("unknown option") << QStringList{"33", "--colour"} << 2 << "";
    }
    void hin()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        const Result r = run(QStringList{QStringLiteral("hin")} + args);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err.isEmpty(), exitCode == 0);
        if (exitCode == 1)
            QVERIFY2(r.err.contains(QStringLiteral("is not a hazard identification number")), qPrintable(r.err));
        if (exitCode == 3)
            QCOMPARE(r.err,
                     QStringLiteral("vantoris-tool hin: not in the ADR list: meaning composed from its digits\n"));
    }

    // Every number of the ADR 2025 list is listed: exit 0, its meaning and nothing on stderr (the
    // languages take turns; the core test has every number in each).
    void everyListedNumber()
    {
        const QStringList hins = AdrCodes::read().hins;
        QCOMPARE(hins.size(), 99);
        const char* languages[] = {"en", "de", "fr"};
        for (qsizetype i = 0; i < hins.size(); ++i) {
            const Result r = run({QStringLiteral("hin"), hins.at(i), QStringLiteral("--lang"),
                                  QString::fromLatin1(languages[i % 3])});
            QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(hins.at(i) + u' ' + r.err));
            QVERIFY(!r.out.trimmed().isEmpty());
        }
    }

    void picture_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("two placards side by side") << QStringList{"--label", "3+8"} << 0 << QSize(528, 256);
        QTest::newRow("one placard, small") << QStringList{"--label", "2.3", "--size", "64"} << 0 << QSize(64, 64);
        QTest::newRow("plate") << QStringList{"--plate", "33/1203", "--size", "300"} << 0 << QSize(400, 300);
        QTest::newRow("plate without HIN") << QStringList{"--plate", "/12"} << 0 << QSize(342, 256);
        QTest::newRow("plate, UN number of one digit") << QStringList{"--plate", "33/7"} << 0 << QSize(342, 256);
        QTest::newRow("class 7 as Table A writes it") << QStringList{"--label", "7X+7E"} << 0 << QSize(528, 256);
        QTest::newRow("plate, a UN number as HIN") << QStringList{"--plate", "1005/1005"} << 1 << QSize();
        QTest::newRow("not a label") << QStringList{"--label", "3+12"} << 1 << QSize();
        QTest::newRow("plate without UN") << QStringList{"--plate", "33"} << 1 << QSize();
        QTest::newRow("plate, bad HIN") << QStringList{"--plate", "3b/1203"} << 1 << QSize();
        QTest::newRow("no such substance") << QStringList{"--id", "999", "--database", "DB"} << 1 << QSize();
        QTest::newRow("two kinds") << QStringList{"--label", "3", "--plate", "33/1203"} << 2 << QSize();
        QTest::newRow("none") << QStringList{} << 2 << QSize();
        QTest::newRow("id without database") << QStringList{"--id", "1"} << 2 << QSize();
        QTest::newRow("size too small") << QStringList{"--label", "3", "--size", "2"} << 2 << QSize();
        QTest::newRow("size not a number") << QStringList{"--label", "3", "--size", "big"} << 2 << QSize();
    }
    void picture()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("out.png"));
        args.replaceInStrings(QStringLiteral("DB"), m_fixture->path());
        const Result r = run(QStringList{QStringLiteral("picture")} + args + QStringList{QStringLiteral("--png"), png});
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode != 0) {
            QVERIFY(!r.err.isEmpty());
            QVERIFY(!QFile::exists(png));
            return;
        }
        const QImage image(png);
        QCOMPARE(image.size(), size);
    }

    // A crafted database is refused before anything reads it, with the reason, as the card command
    // refuses it.
    void pictureRefusesCraftedDatabase_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("trigger") << "create table Seen (x); create trigger Watch after delete on Titles begin "
                                    "insert into Seen values (old.TitleName); end;";
        QTest::newRow("view in place of Substances")
            << "alter table Substances rename to Kept; create view Substances as select * from Kept;";
    }
    void pictureRefusesCraftedDatabase()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crafted.db"));
        const QString png = dir.filePath(QStringLiteral("out.png"));
        {
            db::Connection target;
            QVERIFY(target.open(path, db::Connection::OpenMode::ReadWriteCreate));
            QVERIFY(m_fixture->connection().copyTo(target));
        }
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        QCOMPARE(rc, SQLITE_OK);
        QString reason;
        QVERIFY(!db::checkDatabase(path, &reason));

        const Result r = run({QStringLiteral("picture"), QStringLiteral("--id"), QStringLiteral("1"),
                              QStringLiteral("--database"), path, QStringLiteral("--lang"), QStringLiteral("en"),
                              QStringLiteral("--png"), png});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("vantoris-tool picture: cannot open %1: %2\n").arg(path, reason));
        QVERIFY(!QFile::exists(png));
        const Result card = run({QStringLiteral("card"), path, QStringLiteral("--id"), QStringLiteral("1")});
        QCOMPARE(card.exitCode, 1);
        QCOMPARE(card.err, QStringLiteral("vantoris-tool card: cannot open %1: %2\n").arg(path, reason));
    }

    // The whole band of a substance, in the language asked for: the plate at the left, the placard at
    // the right, on white.
    void band()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("band.png"));
        const Result r = run({QStringLiteral("picture"), QStringLiteral("--id"), QStringLiteral("1"),
                              QStringLiteral("--database"), m_fixture->path(), QStringLiteral("--lang"),
                              QStringLiteral("fr"), QStringLiteral("--png"), png, QStringLiteral("--size"),
                              QStringLiteral("100")});
        QCOMPARE(r.exitCode, 0);
        const QImage image(png);
        QCOMPARE(image.height(), 100);
        const card::HazardBand band{QStringLiteral("33"), QStringLiteral("1090"), QStringLiteral("3"),
                                    card::HinLanguage::French};
        QCOMPARE(image.width(), qCeil(card::naturalBandWidth(100, band)));
        const card::BandLayout l = card::hazardBandLayout(QRectF(image.rect()), band);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor((l.plate.topLeft() + QPointF(l.plate.width() * 0.05, l.plate.height() * 0.12)).toPoint()),
                 card::adr::orange());
        QCOMPARE(image.pixelColor((l.placards[0].center() + QPointF(-l.placards[0].width() / 4, 0)).toPoint()),
                 card::adr::red());
    }

    // Every label code of Table A draws, all in one picture; a code of none does not.
    void everyTableALabel()
    {
        const QStringList labels = AdrCodes::read().labels;
        QCOMPARE(labels.size(), 20);
        for (const QString& code : labels)
            QVERIFY2(card::isAdrLabelCode(code), qPrintable(code));
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("all.png"));
        const Result r = run({QStringLiteral("picture"), QStringLiteral("--label"), labels.join(u'+'),
                              QStringLiteral("--size"), QStringLiteral("64"), QStringLiteral("--png"), png});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(png).height(), 64);
    }

    // check --hazards: one line per fault (UN, name, field, value, reason), exit 1; a sound database
    // exits 0 with nothing on stdout.
    void checkHazards()
    {
        const Result sound = run({QStringLiteral("check"), m_fixture->path(), QStringLiteral("--hazards")});
        QCOMPARE(sound.exitCode, 0);
        QCOMPARE(sound.out, QString());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("faults.db"));
        {
            db::Connection target;
            QVERIFY(target.open(path, db::Connection::OpenMode::ReadWriteCreate));
            QVERIFY(m_fixture->connection().copyTo(target));
            QVERIFY2(target.exec(QStringLiteral(
                         "insert into Titles (TitleRef, LanguageCode, TitleName) values (20, 1, 'AMMONIA, ANHYDROUS'),"
                         " (21, 1, 'AMMONIUM SULPHIDE\tSOLUTION'), (22, 1, 'URANIUM HEXAFLUORIDE'),"
                         " (23, 2, 'NUR DEUTSCH'), (23, 3, 'ONLY LATER');"
                         "insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference) values"
                         " (20, 20, 1005, '1005', '2.3+8', '2', 'C01'), (21, 21, 2683, '862', '8+3+6.1', '8', 'C01'),"
                         " (22, 22, 2977, '768', '7X+7E+6.1+8', '7', 'C01'),"
                         " (23, 23, 9999, 'x88', '3+7Q', '3', 'C01');")),
                     qPrintable(target.lastError()));
        }
        const Result r = run({QStringLiteral("check"), path, QStringLiteral("--hazards")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QStringLiteral("1005\tAMMONIA, ANHYDROUS\tHIN\t1005\tnot a hazard identification number\n"
                                       "2683\tAMMONIUM SULPHIDE SOLUTION\tHIN\t862\tnot in the ADR list: meaning "
                                       "composed from its digits\n"
                                       "9999\tNUR DEUTSCH\tLabel\t3+7Q\tno placard is drawn for label code \"7Q\"\n"));
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(run({QStringLiteral("check"), QStringLiteral("--hazards")}).exitCode, 2);
    }
};

QTEST_MAIN(TestHazardTool)
#include "tst_hazardtool.moc"
