#include "CardDescribe.h"
#include "CardFixture.h"

#include "card/CardComposer.h"
#include "card/CardFormat.h"
#include "db/UiTextRow.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTextCursor>

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <sqlite3.h>

using card::CardComposer;

class TestCardComposer : public QObject
{
    Q_OBJECT

private:
    // Composes the card of substance `id` (or, with `tavc`, the stand-alone card) in `language`.
    bool compose(QTextDocument& document, qint16 language, int id, QString* error = nullptr,
                 const QString& tavc = QString())
    {
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), language);
        CardComposer composer(m_fixture->connection(), texts, language);
        return tavc.isNull() ? composer.initCard(document, id, error) : composer.initTav(document, tavc, true, error);
    }

    std::unique_ptr<CardFixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    // The layout of a substance card: fields, two empty lines, the heading line, a heading item,
    // bullets, title lines (T with 00 too) and a lower-case t that is no title.
    void substanceCardLayout()
    {
        QTextDocument document;
        QString error;
        QVERIFY2(compose(document, 1, 1, &error), qPrintable(error));
        const QStringList expected = {
            "L100 H2400 T2500 | [b:Substance] \\tACETONE",
            "L100 H2400 T2500 | [b:UN Number] \\t1090",
            "L100 H2400 T2500 | [b:HIN] \\t33",
            "L100 H2400 T2500 | [b:ADR Label] \\t3",
            "L100 H2400 T2500 | [b:ADR Class] \\t3",
            "L100 H2400 T2500 | [b:CC] \\tF1",
            "L100 H2400 T2500 | [b:PG] \\tII",
            "L100 H2400 T2500 | [b:TAVC] \\tC01",
            "L100 H2400 T2500 | [b:Default] \\tYes",
            "L100 H2400 T2500 |",
            "L100 H2400 T2500 |",
            "L100 H0 T2500 | [b:Intervention card]",
            "L100 H0 T550 |",
            "L100 H350 T550 | [b:1  \\t] [bu:FIRE]",
            "L200 H250 T450 bullet | Use water spray",
            "L200 H250 T450 |",
            "L200 H250 T450 | Keep upwind",
            "L200 H250 T450 |",
            "L200 H250 T450 bullet | Cool containers",
            "L200 H250 T450 bullet | Lower-case t makes no title",
            "L200 H250 T450 |",
            "L200 H250 T450 | Title with 00",
            "L200 H250 T450 |",
            "L200 H250 T550 |",
            "L100 H350 T550 | [b:7  \\t] [bu:t with 00 is a heading]",
            "L200 H350 T450 |",
        };
        QCOMPARE(describeCard(document), expected);

        // The settings in the document's own units: 15 twips a pixel; later lines at left +
        // hanging, the first line at left; a bullet's text at left + hanging.
        const QTextBlockFormat field = document.findBlockByNumber(0).blockFormat();
        QCOMPARE(field.leftMargin(), 2500.0 / 15);
        QCOMPARE(field.textIndent(), -2400.0 / 15);
        QCOMPARE(field.tabPositions().size(), 1);
        // Qt counts tab positions from the start of the line (here the left indent, 100).
        QCOMPARE(field.tabPositions().first().position, 2400.0 / 15);
        const QTextBlock bullet = document.findBlockByNumber(14);
        QVERIFY(bullet.textList());
        QCOMPARE(bullet.textList()->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(bullet.blockFormat().leftMargin(), 450.0 / 15);
        QCOMPARE(bullet.blockFormat().textIndent(), 0.0);
        // Consecutive bullets form one list; a bullet after a title line starts another.
        QCOMPARE(document.findBlockByNumber(18).textList(), document.findBlockByNumber(19).textList());
        QVERIFY(document.findBlockByNumber(18).textList() != bullet.textList());

        // Arial 9.75 pt throughout.
        QCOMPARE(document.defaultFont().family(), QStringLiteral("Arial"));
        QCOMPARE(document.defaultFont().pointSizeF(), 9.75);
        const QTextCharFormat text = document.findBlockByNumber(0).begin().fragment().charFormat();
        QCOMPARE(text.fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(text.fontPointSize(), 9.75);
    }

    // Trimmed values and label, the short form of UI texts, an empty CC and PG, Default2, a card
    // code trimmed before its sentences are read, a bullet before any heading at left indent 100.
    void trimmingAndBulletBeforeHeading()
    {
        QTextDocument document;
        QString error;
        QVERIFY2(compose(document, 1, 2, &error), qPrintable(error));
        const QStringList lines = describeCard(document);
        const QStringList expected = {
            "L100 H2400 T2500 | [b:Substance] \\tPETROL",
            "L100 H2400 T2500 | [b:UN Number] \\t0012",
            "L100 H2400 T2500 | [b:HIN] \\t30",
            "L100 H2400 T2500 | [b:ADR Label] \\t3",
            "L100 H2400 T2500 | [b:ADR Class] \\t3",
            "L100 H2400 T2500 | [b:CC] \\t",
            "L100 H2400 T2500 | [b:PG] \\t",
            "L100 H2400 T2500 | [b:TAVC] \\tC02",
            "L100 H2400 T2500 | [b:Default] \\tNo",
            "L100 H2400 T2500 |",
            "L100 H2400 T2500 |",
            "L100 H0 T2500 | [b:Intervention card]",
            "L100 H250 T2500 bullet | Bullet before any heading",
            "L100 H250 T550 |",
            "L100 H350 T550 | [b:2  \\t] [bu:SPILL]",
            "L200 H250 T450 bullet | Dam the spill",
            "L200 H250 T450 |",
        };
        QCOMPARE(lines, expected);
    }

    void standAloneCard()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("left over"));
        QString error;
        QVERIFY2(compose(document, 1, 0, &error, QStringLiteral("  C02 ")), qPrintable(error));
        const QStringList expected = {
            "L100 H0 T1000 | [b:Intervention card]",
            "L100 H2400 T1000 | [b:TAVC] \\tC02",
            "L100 H250 T1000 bullet | Bullet before any heading",
            "L100 H250 T550 |",
            "L100 H350 T550 | [b:2  \\t] [bu:SPILL]",
            "L200 H250 T450 bullet | Dam the spill",
            "L200 H250 T450 |",
        };
        QCOMPARE(describeCard(document), expected);
        QVERIFY(!document.toPlainText().contains(QStringLiteral("left over")));
    }

    // A card code without sentences in the language ends after the heading line.
    void cardWithoutSentences()
    {
        QTextDocument document;
        QString error;
        QVERIFY2(compose(document, 1, 5, &error), qPrintable(error));
        const QStringList lines = describeCard(document);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines.at(11), QStringLiteral("L100 H0 T2500 | [b:Intervention card]"));
        QCOMPARE(lines.at(12), QStringLiteral("L100 H0 T2500 |"));

        QVERIFY2(compose(document, 1, 0, &error, QStringLiteral("NONE")), qPrintable(error));
        QCOMPARE(describeCard(document), QStringList({"L100 H0 T1000 | [b:Intervention card]",
                                                      "L100 H2400 T1000 | [b:TAVC] \\tNONE", "L100 H0 T1000 |"}));
    }

    void defaultTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("line");
        QTest::newRow("set") << 1 << "L100 H2400 T2500 | [b:Default] \\tYes";
        QTest::newRow("not set") << 2 << "L100 H2400 T2500 | [b:Default] \\tNo";
        QTest::newRow("missing") << 8 << "L100 H2400 T2500 | [b:Default] \\tNo";
    }
    void defaultTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, line);
        QTextDocument document;
        QString error;
        QVERIFY2(compose(document, 1, id, &error), qPrintable(error));
        QCOMPARE(describeCard(document).at(8), line);
    }

    // Another language gives the same layout with its own texts; composing twice gives the same document.
    void languageAndRepetition()
    {
        QTextDocument english;
        QTextDocument german;
        QTextDocument again;
        QString error;
        QVERIFY2(compose(english, 1, 1, &error), qPrintable(error));
        QVERIFY2(compose(german, 2, 1, &error), qPrintable(error));
        QVERIFY2(compose(again, 1, 1, &error), qPrintable(error));
        QCOMPARE(again.toHtml(), english.toHtml());
        QCOMPARE(describeCard(again), describeCard(english));

        const QStringList e = describeCard(english);
        const QStringList g = describeCard(german);
        QCOMPARE(g.size(), e.size());
        for (int i = 0; i < e.size(); ++i)
            QCOMPARE(g.at(i).section(u'|', 0, 0), e.at(i).section(u'|', 0, 0));
        QCOMPARE(g.at(0), QStringLiteral("L100 H2400 T2500 | [b:Stoff] \\tACETON"));
        QCOMPARE(g.at(13), QStringLiteral("L100 H350 T550 | [b:1  \\t] [bu:FEUER]"));

        // One composer composing one card after another, as a printout does.
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), 1);
        CardComposer composer(m_fixture->connection(), texts, 1);
        QTextDocument document;
        QVERIFY(composer.initCard(document, 2, &error));
        QVERIFY(composer.initCard(document, 1, &error));
        QCOMPARE(document.toHtml(), english.toHtml());
    }

    // Database texts go in as plain text: markup, braces and backslashes show as written.
    void textsArePlain()
    {
        QTextDocument document;
        QString error;
        QVERIFY2(compose(document, 1, 0, &error, QStringLiteral("C04")), qPrintable(error));
        const QString plain = document.toPlainText();
        QVERIFY(plain.contains(QStringLiteral("{\\rtf1 \\par} <b>bold?</b> & \"quotes\"")));
        QVERIFY(plain.contains(QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x94\xa5 \\u123?")));
        QVERIFY(plain.contains(QStringLiteral("X  \t{Braces} \\tab")));
    }

    void failures_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("tavc");
        QTest::addColumn<QString>("errorPart");
        QTest::addColumn<int>("blocksWritten");
        QTest::newRow("no such substance") << 1 << 999 << QString() << "identifier 999" << 1;
        QTest::newRow("no title in the language") << 1 << 4 << QString() << "identifier 4" << 1;
        QTest::newRow("HIN missing") << 1 << 3 << QString() << "HIN" << 1;
        QTest::newRow("no UI texts, card") << 4 << 1 << QString() << "no UI texts" << 1;
        QTest::newRow("no UI texts, stand-alone") << 4 << 0 << "C01" << "no UI texts" << 1;
        QTest::newRow("UI text TAV missing") << 3 << 1 << QString() << "\"TAV\"" << 12;
        QTest::newRow("bullet without text") << 1 << 6 << QString() << "B19" << 15;
    }
    void failures()
    {
        QFETCH(int, language);
        QFETCH(int, id);
        QFETCH(QString, tavc);
        QFETCH(QString, errorPart);
        QFETCH(int, blocksWritten);
        QTextDocument document;
        document.setPlainText(QStringLiteral("previous card"));
        QString error;
        QVERIFY(!compose(document, qint16(language), id, &error, tavc));
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        // The document was emptied and holds what was written before the failure.
        QVERIFY(!document.toPlainText().contains(QStringLiteral("previous card")));
        QCOMPARE(document.blockCount(), blocksWritten);
    }

    // The demonstration data file through the import: every substance's card composes in each shown
    // language, with the same layout in every language, and the text format shows it readably.
    void demonstrationCards()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("demo.db"));
        QString error;
        QVERIFY2(testsupport::createDatabaseFromData(
                     path, testsupport::readFile(testsupport::sourceDir() + QStringLiteral("/data/va-demo.dat")), &error),
                 qPrintable(error));
        db::Connection connection;
        QVERIFY(connection.open(path, db::Connection::OpenMode::ReadOnly));
        QList<int> ids;
        db::Statement s = connection.prepare(QStringLiteral("select ID from Substances order by ID"));
        while (s.next())
            ids.append(int(s.integer(0)));
        QVERIFY(ids.size() > 100);
        QList<qint16> languages;
        db::Statement l = connection.prepare(QStringLiteral("select ID from Languages where Display = -1 order by ID"));
        while (l.next())
            languages.append(qint16(l.integer(0)));
        QVERIFY(languages.size() >= 2);

        QHash<int, QStringList> layouts;
        for (const qint16 language : languages) {
            const db::UiTextRow texts = db::UiTextRow::load(connection, language);
            CardComposer composer(connection, texts, language);
            for (const int id : ids) {
                QTextDocument document;
                QVERIFY2(composer.initCard(document, id, &error),
                         qPrintable(QStringLiteral("%1/%2: %3").arg(language).arg(id).arg(error)));
                QStringList layout;
                for (const QString& line : describeCard(document))
                    layout.append(line.section(u'|', 0, 0));
                if (layouts.contains(id))
                    QCOMPARE(layout, layouts.value(id));
                else
                    layouts.insert(id, layout);
            }
        }
    }

    // A run of text with no place to break a line costs Qt's line breaker the square of its length,
    // so a run longer than any word gets a soft hyphen between its characters (never inside one).
    // Texts of real cards stay exactly as they are; a text longer than any data file holds is
    // refused as too big to read.
    void longTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // what the paragraph holds; empty: the card fails
        const QString words = QStringLiteral("Keep upwind. ").repeated(38); // 494 characters in words
        const QString longWord = QString(198, u'K') + QStringLiteral("-") + QString(150, u'L'); // breaks at '-'
        const QString run = QString(201, u'A');
        QString runBroken;
        for (const QChar c : run)
            runBroken += (runBroken.isEmpty() ? QString() : QString(QChar(QChar::SoftHyphen))) + c;
        const QString accents = QString::fromUtf16(u"e\u0301").repeated(120); // 240 code units, 120 characters
        QString accentsBroken = QString::fromUtf16(u"e\u0301");
        for (int i = 1; i < 120; ++i)
            accentsBroken += QChar(QChar::SoftHyphen) + QString::fromUtf16(u"e\u0301");
        QTest::newRow("words") << words << words;
        QTest::newRow("a long word that can break") << longWord << longWord;
        QTest::newRow("a run of 200 characters") << QString(200, u'A') << QString(200, u'A');
        QTest::newRow("a run of 201 characters") << run << runBroken;
        QTest::newRow("between words") << QStringLiteral("a ") + run + QStringLiteral(" b")
                                       << QStringLiteral("a ") + runBroken + QStringLiteral(" b");
        QTest::newRow("accents kept on their letters") << accents + accents << accentsBroken + QChar(QChar::SoftHyphen) + accentsBroken;
        QTest::newRow("longer than any value may be") << QString(db::maxValueBytes + 1, u'A') << QString();
    }
    void longTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.db"));
        QVERIFY(QFile::copy(m_fixture->path(), path));
        db::Connection c;
        QVERIFY(c.open(path));
        db::Statement update = c.prepare(
            QStringLiteral("update Sentences set SentenceName = ? where SentenceRef = 'B11' and LanguageCode = 1"));
        QVERIFY(update.isValid());
        // Written as a plain file's bytes would hold it: over the limit only through the raw library.
        if (text.toUtf8().size() <= db::maxValueBytes) {
            QVERIFY2(update.bind(1, text).exec(), qPrintable(update.lastError()));
        } else {
            update = db::Statement();
            c.close();
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            QCOMPARE(sqlite3_prepare_v2(raw, "update Sentences set SentenceName = ? where SentenceRef = 'B11' and "
                                             "LanguageCode = 1", -1, &s, nullptr), SQLITE_OK);
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(s), SQLITE_DONE);
            sqlite3_finalize(s);
            sqlite3_close(raw);
            QVERIFY(c.open(path, db::Connection::OpenMode::ReadOnly));
        }
        const db::UiTextRow texts = db::UiTextRow::load(c, 1);
        CardComposer composer(c, texts, 1);
        QTextDocument document;
        QString error;
        const bool composed = composer.initCard(document, 1, &error);
        QCOMPARE(composed, !written.isEmpty());
        if (!composed) {
            QVERIFY2(error.contains(QStringLiteral("too big")), qPrintable(error));
            return;
        }
        QStringList paragraphs;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            paragraphs << b.text();
        QVERIFY2(paragraphs.contains(written), qPrintable(paragraphs.join(QLatin1Char('\n')).left(2000)));
    }

    // The connection's time limit covers the whole card, writing its sentences included: a card of
    // thousands of sentences, each read quickly, stops as a query stopped for its time does.
    void composingStopsAtTheTimeLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.db"));
        QVERIFY(QFile::copy(m_fixture->path(), path));
        db::Connection c;
        QVERIFY(c.open(path));
        QVERIFY(c.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
            "insert into Sentences select 'Z' || i, 1, printf('%.*c', 400, 'w') from n; "
            "insert into SentenceCodes select 'C01', 'Z' || i, 100 + i from "
            "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) select i from n)")));
        const db::UiTextRow texts = db::UiTextRow::load(c, 1);
        CardComposer composer(c, texts, 1);
        QTextDocument document;
        QString error;
        c.setQueryTimeLimit(20);
        QVERIFY(!composer.initCard(document, 1, &error));
        QVERIFY2(error.contains(db::queryTimeoutMessage()), qPrintable(error));
        QVERIFY(!composer.initTav(document, QStringLiteral("C01"), true, &error));
        QVERIFY2(error.contains(db::queryTimeoutMessage()), qPrintable(error));
        c.setQueryTimeLimit(0);
        QVERIFY2(composer.initCard(document, 1, &error), qPrintable(error));
        QVERIFY(document.blockCount() > 20000);
    }

    // initTav with standAlone false continues a card begun elsewhere with that card's last settings.
    void appendToCardBegunElsewhere()
    {
        QTextDocument whole;
        QVERIFY(compose(whole, 1, 1));
        // Language 3 lacks "TAV": its initCard stops right where the sentences would begin.
        QTextDocument document;
        QVERIFY(!compose(document, 3, 1));
        QCOMPARE(document.blockCount(), 12);
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), 1);
        CardComposer other(m_fixture->connection(), texts, 1);
        QString error;
        QVERIFY2(other.initTav(document, QStringLiteral("C01"), false, &error), qPrintable(error));
        QCOMPARE(describeCard(document).mid(11), describeCard(whole).mid(11));
    }

    // A code row without a sentence reference joins no sentence: the card ends after its heading.
    void codeRowWithoutReference()
    {
        QTextDocument document;
        QString error;
        QVERIFY2(compose(document, 1, 7, &error), qPrintable(error));
        QCOMPARE(describeCard(document).size(), 13);
    }
};

QTEST_MAIN(TestCardComposer)
#include "tst_cardcomposer.moc"
