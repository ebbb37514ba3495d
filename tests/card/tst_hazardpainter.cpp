#include "card/HazardPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

using card::HazardDiamond;
using card::paintHazardDiamond;

namespace {

const QColor orange(245, 140, 20);

int darkPixels(const QImage& image, int x, int fromY, int toY)
{
    int n = 0;
    for (int y = fromY; y <= toY; ++y)
        n += qGray(image.pixel(x, y)) < 60 && qAlpha(image.pixel(x, y)) == 255;
    return n;
}

} // namespace

class TestHazardPainter : public QObject
{
    Q_OBJECT
private slots:
    // The drawing follows its box: the program icon's size, and a large one away from the origin.
    void diamondFillsItsBox_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::newRow("icon") << QRectF(2, 2, 60, 60);
        QTest::newRow("large, moved") << QRectF(40, 20, 300, 300);
    }
    void diamondFillsItsBox()
    {
        QFETCH(QRectF, box);
        QImage image(400, 400, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintHazardDiamond(painter, box, HazardDiamond{orange});
        painter.end();

        const QPointF c = box.center();
        const qreal r = box.width() / 2;
        // The box's corners stay bare; inside the outline, between the mark and a corner, the fill.
        QCOMPARE(qAlpha(image.pixel((box.topLeft() + QPointF(r / 4, r / 4)).toPoint())), 0);
        QCOMPARE(qAlpha(image.pixel((box.bottomRight() - QPointF(r / 4, r / 4)).toPoint())), 0);
        QCOMPARE(image.pixelColor(QPointF(c.x() - r / 2, c.y()).toPoint()), orange);
        // The outline at the side corners, and the black mark down the middle.
        QVERIFY(qGray(image.pixel(QPointF(box.left() + 1, c.y()).toPoint())) < 60);
        QVERIFY(qGray(image.pixel(QPointF(box.right() - 1, c.y()).toPoint())) < 60);
        QVERIFY(darkPixels(image, qRound(c.x()), qRound(c.y() - r / 2), qRound(c.y() + r / 2)) > r / 4);
    }

    // A window's painter goes on with its own settings; a PDF page takes the same drawing.
    void leavesThePainterAsItWas()
    {
        QBuffer pdf;
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        QPdfWriter writer(&pdf);
        QPainter painter(&writer);
        const QPen pen(Qt::red, 2);
        const QFont font(QStringLiteral("Courier"), 7);
        painter.setPen(pen);
        painter.setBrush(Qt::green);
        painter.setFont(font);
        paintHazardDiamond(painter, QRectF(100, 100, 2000, 2000), HazardDiamond{orange, QStringLiteral("3")});
        QCOMPARE(painter.pen(), pen);
        QCOMPARE(painter.brush(), QBrush(Qt::green));
        QCOMPARE(painter.font(), font);
        QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
        QVERIFY(painter.end());
        QVERIFY(pdf.data().startsWith("%PDF"));
    }
};

QTEST_MAIN(TestHazardPainter)
#include "tst_hazardpainter.moc"
