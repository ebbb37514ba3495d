/*
 * Composes cards from the fixture's database into a QTextDocument, converts them to HTML and looks
 * for exact fragments of the markup. The fixture is opened once before the tests and shared by
 * them, while each call of the helper builds a fresh document. One test checks indents turned into
 * pixels, the other special characters.
 */
#include "CardFixture.h"

#include "card/CardComposer.h"
#include "card/CardHtml.h"
#include "db/UiTextRow.h"

#include <QTest>
#include <QTextDocument>

// The card as HTML for mail: layout kept, every text escaped.
class TestCardHtml : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CardFixture> m_fixture;

    QString html(int id, const QString& tavc = QString())
    {
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), 1);
        card::CardComposer composer(m_fixture->connection(), texts, 1);
        QTextDocument document;
        // Only a null tavc selects the card by id; an empty but non-null string would still go to
        // initTav, where id plays no part.
        const bool ok = tavc.isNull() ? composer.initCard(document, id) : composer.initTav(document, tavc, true);
        // A failed composition gives a null string, so a check for expected text fails.
        return ok ? card::toCardHtml(document) : QString();
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    void layout()
    {
        const QString page = html(1);
        // Label at 100 twips, value at the tab stop 2500: a first cell 2400 twips (160 px) wide.
        QVERIFY(page.contains(QStringLiteral(
            "<table style=\"margin: 0 0 0 7px; border-collapse: collapse; font-size: 9.75pt\"><tr><td style=\"width: "
            "160px; padding: 0; vertical-align: top\"><b>Substance</b></td><td style=\"padding: 0; vertical-align: "
            "top\">ACETONE</td></tr></table>")));
        // Heading: code bold, title bold and underlined, the title at 550.
        QVERIFY(page.contains(QStringLiteral(
            "<td style=\"width: 30px; padding: 0; vertical-align: top\"><b>1  </b></td><td style=\"padding: 0; "
            "vertical-align: top\"><b><u>FIRE</u></b></td>")));
        // Bullet at 200, text at 450.
        QVERIFY(page.contains(QStringLiteral(
            "<p style=\"margin: 0 0 0 30px; text-indent: -17px\"><span style=\"display: inline-block; width: "
            "17px\">&bull;</span>Use water spray</p>")));
        // An empty bulleted paragraph keeps the indents but gets no bullet: 450 / 15 = 30 px, and
        // 250 / 15 = 16.67, rounded to 17.
        QVERIFY(page.contains(QStringLiteral("<p style=\"margin: 0 0 0 30px; text-indent: -17px\">&nbsp;</p>")));
    }

    void hostileTextsEscaped()
    {
        const QString page = html(0, QStringLiteral("C04"));
        QVERIFY(page.contains(QStringLiteral("{\\rtf1 \\par} &lt;b&gt;bold?&lt;/b&gt; &amp; &quot;quotes&quot;")));
        // This would also pass on an empty page; the check before it rules that out.
        QVERIFY(!page.contains(QStringLiteral("<b>bold?</b>")));
        // The last character takes two UTF-16 units in a QString, so escaping unit by unit must
        // not split it.
        QVERIFY(page.contains(QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x94\xa5")));
    }
};

QTEST_MAIN(TestCardHtml)
#include "tst_cardhtml.moc"
