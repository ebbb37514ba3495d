#include "CardFixture.h"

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
        QTest::newRow("listed, English by default") << QStringList{"33"} << 0
                                                    << "highly flammable liquid (flash-point below 23 °C)\n";
        QTest::newRow("X: the warning follows")
            << QStringList{"X423", "--lang", "de"} << 0
            << QString::fromUtf16(u"fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet\n"
                                  u"Reagiert gefährlich mit Wasser \u2014 kein Wasser verwenden\n");
        QTest::newRow("composed, French") << QStringList{"--lang", "fr", "62"} << 0 << "toxique, gaz\n";
        QTest::newRow("not a HIN") << QStringList{"3a"} << 1 << "";
        QTest::newRow("too long") << QStringList{"X3333"} << 1 << "";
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
};

QTEST_MAIN(TestHazardTool)
#include "tst_hazardtool.moc"
