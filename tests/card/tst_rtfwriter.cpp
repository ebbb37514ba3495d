#include "CardFixture.h"

#include "card/CardComposer.h"
#include "card/RtfWriter.h"
#include "db/UiTextRow.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

class TestRtfWriter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CardFixture> m_fixture;

    static QString golden(const QString& name)
    {
        return testsupport::sourceDir() + QStringLiteral("/tests/card/data/") + name;
    }

    // Compares with the golden file; VANTORIS_WRITE_GOLDEN=1 writes it instead (to review by eye).
    static void compareWithGolden(const QByteArray& rtf, const QString& name)
    {
        if (qEnvironmentVariableIntValue("VANTORIS_WRITE_GOLDEN") == 1)
            QVERIFY(testsupport::writeFile(golden(name), rtf));
        const QByteArray expected = testsupport::readFile(golden(name));
        QVERIFY2(!expected.isEmpty(), qPrintable(golden(name)));
        QCOMPARE(rtf, expected);
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    void escape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("plain") << "Keep upwind 12" << QByteArray("Keep upwind 12");
        QTest::newRow("backslash") << "a\\par b" << QByteArray("a\\\\par b");
        QTest::newRow("braces") << "{x}" << QByteArray("\\{x\\}");
        QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
        QTest::newRow("line break in a paragraph") << QString::fromUtf16(u"a\u2028b") << QByteArray("a\\line b");
        QTest::newRow("latin") << QString::fromUtf16(u"\u00e9") << QByteArray("\\u233?");
        QTest::newRow("euro") << QString::fromUtf16(u"\u20ac") << QByteArray("\\u8364?");
        QTest::newRow("above 32767 is negative") << QString::fromUtf16(u"\ufffd") << QByteArray("\\u-3?");
        QTest::newRow("surrogate pair as two codes")
            << QString::fromUtf8("\xf0\x9f\x94\xa5") << QByteArray("\\u-10179?\\u-8923?");
        QTest::newRow("control characters left out") << QString::fromUtf16(u"a\u0001\u007fb") << QByteArray("ab");
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, rtf);
        QCOMPARE(card::rtfEscape(text), rtf);
    }

    // A small card: fonts, bold and underlined runs, indents, tab stops, bullets, empty lines.
    void smallCard()
    {
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), 1);
        card::CardComposer composer(m_fixture->connection(), texts, 1);
        QTextDocument document;
        QVERIFY(composer.initCard(document, 2));
        compareWithGolden(card::toRtf(document), QStringLiteral("small.rtf"));
    }

    // Card texts that look like RTF, HTML or carry characters beyond ASCII come out literally.
    void hostileTexts()
    {
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), 1);
        card::CardComposer composer(m_fixture->connection(), texts, 1);
        QTextDocument document;
        QVERIFY(composer.initTav(document, QStringLiteral("C04"), true));
        const QByteArray rtf = card::toRtf(document);
        compareWithGolden(rtf, QStringLiteral("hostile.rtf"));
        // Balanced groups: no text opened or closed one.
        int depth = 0;
        for (int i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            QVERIFY(depth >= 0);
        }
        QCOMPARE(depth, 0);
    }

    // A document not made by the composer: settings come from its pixels.
    void plainDocument()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat format;
        format.setLeftMargin(30);
        format.setTextIndent(-10);
        cursor.setBlockFormat(format);
        cursor.insertText(QStringLiteral("x"));
        const QByteArray rtf = card::toRtf(document);
        QVERIFY2(rtf.contains("\\pard\\fi-150\\li450 x}"), rtf.constData());
    }
};

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
