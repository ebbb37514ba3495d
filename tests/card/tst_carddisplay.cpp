#include "CardFixture.h"

#include "card/CardComposer.h"
#include "card/CardDisplay.h"
#include "card/CardFormat.h"
#include "card/RtfWriter.h"
#include "common/Twips.h"
#include "db/Connection.h"
#include "db/UiTextRow.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <memory>

// A card drawn on screen or in a saved PDF: bullets at the card's left indent, zoomed copies.
class TestCardDisplay : public QObject
{
    Q_OBJECT
    std::unique_ptr<CardFixture> m_fixture;

    std::unique_ptr<QTextDocument> compose(int id)
    {
        auto document = std::make_unique<QTextDocument>();
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), 1);
        card::CardComposer composer(m_fixture->connection(), texts, 1);
        if (!composer.initCard(*document, id))
            return nullptr;
        return document;
    }

    static QList<QTextBlock> bulletBlocks(const QTextDocument& document)
    {
        QList<QTextBlock> blocks;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().boolProperty(card::BulletOn))
                blocks.append(b);
        }
        return blocks;
    }

    // Where the first line's text starts, in document coordinates.
    static qreal textStart(const QTextBlock& block)
    {
        return block.layout()->position().x() + block.layout()->lineAt(0).x();
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    // Measured in the laid-out copy: each bullet stands at its paragraph's left indent (200 twips
    // under a heading, 100 before any heading), the text at left + hanging, at any zoom.
    void bulletAtTheLeftIndent_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("firstIndent");
        QTest::newRow("under a heading") << 1 << 1.0 << 200;
        QTest::newRow("before any heading") << 2 << 1.0 << 100;
        QTest::newRow("zoomed in") << 1 << 2.0 << 200;
        QTest::newRow("zoomed out") << 2 << 0.5 << 100;
    }
    void bulletAtTheLeftIndent()
    {
        QFETCH(int, id);
        QFETCH(qreal, zoom);
        QFETCH(int, firstIndent);
        std::unique_ptr<QTextDocument> copy = compose(id);
        QVERIFY(copy);
        card::prepareCardForDrawing(*copy, zoom);
        copy->setTextWidth(800 * zoom);
        (void)copy->size(); // lays it out
        const QList<QTextBlock> bullets = bulletBlocks(*copy);
        QVERIFY(!bullets.isEmpty());
        const qreal margin = copy->documentMargin();
        QCOMPARE(margin, 4 * zoom);
        for (int i = 0; i < bullets.size(); ++i) {
            const QTextBlock& block = bullets[i];
            const int left = block.blockFormat().intProperty(card::LeftIndentTwips);
            const int hanging = block.blockFormat().intProperty(card::HangingIndentTwips);
            if (i == 0)
                QCOMPARE(left, firstIndent);
            const QRectF bullet = card::cardBulletRect(*copy, block, zoom);
            QVERIFY(!bullet.isEmpty());
            // In twips of the card, measured from the document's margin.
            QCOMPARE(qRound((bullet.left() - margin) / zoom * common::twipsPerPixel), left);
            QCOMPARE(qRound((textStart(block) - margin) / zoom * common::twipsPerPixel), left + hanging);
            QVERIFY(bullet.right() < textStart(block));
            // On the first line, between its top and its baseline.
            const QTextLine line = block.layout()->lineAt(0);
            const qreal top = block.layout()->position().y() + line.y();
            QVERIFY(bullet.top() > top && bullet.bottom() < top + line.ascent());
        }
        // Blocks without a bullet have none.
        QVERIFY(card::cardBulletRect(*copy, copy->firstBlock(), zoom).isEmpty());
    }

    // Drawn: ink where the card puts the bullet, none where the text engine used to (just before the
    // text, about 330 twips), and the card itself keeps its RTF.
    void bulletDrawnAtTheIndentOnly()
    {
        std::unique_ptr<QTextDocument> card = compose(1);
        QVERIFY(card);
        const QByteArray rtf = card::toRtf(*card);
        std::unique_ptr<QTextDocument> copy(card->clone());
        card::prepareCardForDrawing(*copy, 1.0);
        copy->setTextWidth(600);
        QImage image(copy->size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        copy->drawContents(&painter);
        card::paintCardBullets(painter, *copy, 1.0, QRectF(image.rect()), Qt::black);
        painter.end();

        const QTextBlock block = bulletBlocks(*copy).first();
        const QRectF bullet = card::cardBulletRect(*copy, block, 1.0);
        const int y = qRound(bullet.center().y());
        auto darkIn = [&](qreal fromTwips, qreal toTwips) {
            int n = 0;
            const int from = qRound(copy->documentMargin() + fromTwips / common::twipsPerPixel);
            const int to = qRound(copy->documentMargin() + toTwips / common::twipsPerPixel);
            for (int x = from; x <= to; ++x)
                n += qGray(image.pixel(x, y)) < 128;
            return n;
        };
        QVERIFY(darkIn(190, 290) > 0);
        QCOMPARE(darkIn(300, 420), 0);
        QCOMPARE(card::toRtf(*card), rtf);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("to");
        QTest::newRow("in from normal") << 100 << 1 << 110;
        QTest::newRow("out from normal") << 100 << -1 << 90;
        QTest::newRow("in at the top") << 300 << 1 << 300;
        QTest::newRow("out at the bottom") << 50 << -1 << 50;
        QTest::newRow("in between steps") << 105 << 1 << 110;
        QTest::newRow("out between steps") << 105 << -1 << 100;
        QTest::newRow("beyond the top, out") << 400 << -1 << 300;
    }
    void zoomSteps()
    {
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(int, to);
        QCOMPARE(card::nextCardZoom(from, direction), to);
    }

    void storedZoom_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::newRow("stored") << "150" << 150;
        QTest::newRow("too small") << "10" << 50;
        QTest::newRow("too large") << "1000" << 300;
        QTest::newRow("not a number") << "big" << 100;
        QTest::newRow("empty") << "" << 100;
        QTest::newRow("fraction") << "125.5" << 100;
    }
    void storedZoom()
    {
        QFETCH(QString, text);
        QFETCH(int, percent);
        QCOMPARE(card::cardZoomFromText(text), percent);
    }

    // Zoomed, the text is larger by the same factor as the indents.
    void zoomScalesFontsAndIndents()
    {
        std::unique_ptr<QTextDocument> normal = compose(1);
        std::unique_ptr<QTextDocument> zoomed(normal->clone());
        card::prepareCardForDrawing(*zoomed, 2.0);
        const QTextBlock a = normal->findBlockByNumber(14);
        const QTextBlock b = zoomed->findBlockByNumber(14);
        QCOMPARE(b.blockFormat().leftMargin(), 2 * a.blockFormat().leftMargin());
        QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), 2 * card::cardFontPointSize);
        QCOMPARE(zoomed->toPlainText(), normal->toPlainText());
        normal->setTextWidth(1000);
        zoomed->setTextWidth(2000);
        QVERIFY(qAbs(zoomed->size().height() / normal->size().height() - 2.0) < 0.15);
    }

    // The card window's layout check: a card of the data is laid out well within the window's
    // limit, and none is laid out once its limit has passed; without a limit nothing is checked.
    void layoutWithinTheTimeLimit()
    {
        const std::unique_ptr<QTextDocument> card = compose(1);
        QVERIFY(card);
        QVERIFY(card::cardLaysOutWithin(*card, db::Deadline(60000)));
        QVERIFY(card::cardLaysOutWithin(*card, db::Deadline(0)));
        const db::Deadline passed(1);
        QTest::qSleep(5);
        QVERIFY(!card::cardLaysOutWithin(*card, passed));
        // The card itself is left without a layout of its own.
        QCOMPARE(card->textWidth(), -1.0);
    }
};

QTEST_MAIN(TestCardDisplay)
#include "tst_carddisplay.moc"
