#include "AdrCodes.h"

#include "card/AdrLabels.h"
#include "card/HazardPainter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

using card::HazardDiamond;
using card::paintHazardDiamond;
namespace adr = card::adr;

namespace {

const QColor orange(245, 140, 20);

// Pixels of exactly `colour` in `area`.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    }
    return n;
}

// A placard 200 pixels square: two pixels per unit of its drawing.
QImage placard(const QString& code)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    card::paintPlacard(painter, QRectF(0, 0, 200, 200), code);
    return image;
}

// `band` painted on a transparent picture of `size`.
QImage bandImage(const card::HazardBand& band, QSize size, const card::BandColours& colours = {})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    card::paintHazardBand(painter, QRectF(image.rect()), band, colours);
    return image;
}

QColor at(const QImage& image, QPointF units)
{
    return image.pixelColor((units * 2).toPoint());
}

QRect unitsRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left * 2, top * 2), QPoint(right * 2, bottom * 2));
}

int darkPixels(const QImage& image, int x, int fromY, int toY)
{
    int n = 0;
    for (int y = fromY; y <= toY; ++y)
        n += qGray(image.pixel(x, y)) < 60 && qAlpha(image.pixel(x, y)) == 255;
    return n;
}

} // namespace

Q_DECLARE_METATYPE(card::HinLanguage)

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

    // Each label in its colours: the upper and lower half beside the symbol, the symbol in the upper
    // half and the class number in the bottom corner in their ink.
    void placardColours_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QPointF>("upperPoint");
        QTest::addColumn<QColor>("upper");
        QTest::addColumn<QPointF>("lowerPoint");
        QTest::addColumn<QColor>("lower");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("numberInk");
        const QPointF u(22, 44);
        const QPointF l(22, 56);
        const QColor k = adr::black();
        const QColor w = adr::white();
        QTest::newRow("1") << "1" << u << adr::orange() << l << adr::orange() << k << k;
        QTest::newRow("1.4") << "1.4" << u << adr::orange() << l << adr::orange() << k << k;
        QTest::newRow("1.5") << "1.5" << u << adr::orange() << l << adr::orange() << k << k;
        QTest::newRow("1.6") << "1.6" << u << adr::orange() << l << adr::orange() << k << k;
        QTest::newRow("2.1") << "2.1" << u << adr::red() << l << adr::red() << k << k;
        QTest::newRow("2.2") << "2.2" << u << adr::green() << l << adr::green() << k << k;
        QTest::newRow("2.3") << "2.3" << u << w << l << w << k << k;
        QTest::newRow("3") << "3" << u << adr::red() << l << adr::red() << k << k;
        QTest::newRow("4.1 red stripe") << "4.1" << u << adr::red() << l << adr::red() << k << k;
        QTest::newRow("4.1 white stripe") << "4.1" << QPointF(16, 44) << w << QPointF(16, 56) << w << k << k;
        QTest::newRow("4.2") << "4.2" << u << w << l << adr::red() << k << k;
        QTest::newRow("4.3") << "4.3" << u << adr::blue() << l << adr::blue() << w << w;
        QTest::newRow("5.1") << "5.1" << u << adr::yellow() << l << adr::yellow() << k << k;
        QTest::newRow("5.2") << "5.2" << u << adr::red() << l << adr::yellow() << k << k;
        QTest::newRow("6.1") << "6.1" << u << w << l << w << k << k;
        QTest::newRow("6.2") << "6.2" << u << w << l << w << k << k;
        QTest::newRow("7") << "7" << u << adr::yellow() << l << w << k << k;
        QTest::newRow("7A, category I") << "7A" << u << w << l << w << k << k;
        QTest::newRow("7B") << "7B" << u << adr::yellow() << l << w << k << k;
        QTest::newRow("7C") << "7C" << u << adr::yellow() << l << w << k << k;
        QTest::newRow("7X, as Table A writes 7A, 7B or 7C") << "7X" << u << adr::yellow() << l << w << k << k;
        QTest::newRow("7E, fissile") << "7E" << u << w << l << w << k << k;
        QTest::newRow("8") << "8" << u << w << l << k << k << w;
        QTest::newRow("9 stripe") << "9" << QPointF(20, 44) << k << QPointF(20, 56) << w << k << k;
        QTest::newRow("9 between stripes") << "9" << QPointF(25, 44) << w << QPointF(25, 56) << w << k << k;
        QTest::newRow("9A stripe") << "9A" << QPointF(20, 44) << k << QPointF(25, 56) << w << k << k;
        QTest::newRow("lower-case code") << " 7b " << u << adr::yellow() << l << w << k << k;
    }
    void placardColours()
    {
        QFETCH(QString, code);
        QFETCH(QPointF, upperPoint);
        QFETCH(QColor, upper);
        QFETCH(QPointF, lowerPoint);
        QFETCH(QColor, lower);
        QFETCH(QColor, ink);
        QFETCH(QColor, numberInk);
        QVERIFY(card::isAdrLabelCode(code));
        const QImage image = placard(code);
        QCOMPARE(at(image, upperPoint), upper);
        QCOMPARE(at(image, lowerPoint), lower);
        // Outside the diamond nothing is drawn.
        QCOMPARE(at(image, QPointF(8, 8)).alpha(), 0);
        QCOMPARE(at(image, QPointF(92, 92)).alpha(), 0);
        QVERIFY2(pixelsOf(image, unitsRect(30, 8, 70, 48), ink) > 60, "no symbol in the upper half");
        QVERIFY2(pixelsOf(image, unitsRect(40, 76, 60, 90), numberInk) > 20, "no class number");
    }

    // The symbols differ: a flame, a skull, a cylinder are not the same drawing in other colours.
    void symbolsDiffer()
    {
        auto inkOf = [](const QString& code) {
            const QImage image = placard(code);
            QList<bool> mask;
            for (int y = 20; y < 96; y += 2) {
                for (int x = 60; x < 140; x += 2)
                    mask.append(qGray(image.pixel(x, y)) < 60);
            }
            return mask;
        };
        const QStringList codes = {QStringLiteral("2.3"), QStringLiteral("3"), QStringLiteral("5.1"),
                                   QStringLiteral("6.2"), QStringLiteral("7A"), QStringLiteral("8"),
                                   QStringLiteral("1"), QStringLiteral("2.2")};
        for (int i = 0; i < codes.size(); ++i) {
            for (int j = i + 1; j < codes.size(); ++j)
                QVERIFY2(inkOf(codes[i]) != inkOf(codes[j]), qPrintable(codes[i] + u' ' + codes[j]));
        }
    }

    // As an icon a placard shows its colours, not a symbol a few pixels high.
    void iconShowsColours()
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        card::paintPlacard(painter, QRectF(0, 0, 16, 16), QStringLiteral("3"));
        painter.end();
        // Most of the diamond (128 pixels) is red; at full size the flame takes a large share.
        QVERIFY(pixelsOf(icon, icon.rect(), adr::red()) > 50);
        QCOMPARE(icon.pixelColor(8, 5), adr::red());
        QCOMPARE(at(placard(QStringLiteral("3")), QPointF(50, 25)), adr::black());
    }

    // Every label code of ADR 2025 Table A (tests/card/data) has its own drawing: its class number in
    // the bottom corner, which the plain diamond of an unknown code lacks.
    void everyTableALabelIsDrawn()
    {
        const QStringList codes = AdrCodes::read().labels;
        QCOMPARE(codes.size(), 20);
        for (const QString& code : codes) {
            QVERIFY2(card::isAdrLabelCode(code), qPrintable(code));
            const QImage image = placard(code);
            const QRect corner = unitsRect(44, 78, 56, 88);
            const QColor first = image.pixelColor(corner.topLeft());
            QVERIFY2(pixelsOf(image, corner, first) < corner.width() * corner.height(), qPrintable(code));
        }
        QCOMPARE(pixelsOf(placard(QStringLiteral("7Q")), unitsRect(44, 78, 56, 88), adr::white()), 25 * 21);
    }

    // ADR 5.2.2.2.2: the coloured half of labels 7B, 7C, 7D (and 7X) and 8 has a white border; other
    // labels are coloured to the edge.
    void whiteBorder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QPointF>("edgePoint"); // 3 units in from the edge, outside the inner line
        QTest::addColumn<QColor>("edge");
        QTest::addColumn<QPointF>("halfPoint");
        QTest::addColumn<QColor>("half");
        const QPointF upperEdge(10, 44.2);
        const QPointF lowerEdge(10, 55.8);
        QTest::newRow("7") << "7" << upperEdge << adr::white() << QPointF(22, 44) << adr::yellow();
        QTest::newRow("7B") << "7B" << upperEdge << adr::white() << QPointF(22, 44) << adr::yellow();
        QTest::newRow("7C") << "7C" << upperEdge << adr::white() << QPointF(22, 44) << adr::yellow();
        QTest::newRow("7D") << "7D" << upperEdge << adr::white() << QPointF(22, 44) << adr::yellow();
        QTest::newRow("7X") << "7X" << upperEdge << adr::white() << QPointF(22, 44) << adr::yellow();
        QTest::newRow("8") << "8" << lowerEdge << adr::white() << QPointF(22, 56) << adr::black();
        QTest::newRow("3: red to the edge") << "3" << upperEdge << adr::red() << QPointF(22, 44) << adr::red();
        QTest::newRow("5.2: yellow to the edge") << "5.2" << lowerEdge << adr::yellow() << QPointF(22, 56)
                                                 << adr::yellow();
    }
    void whiteBorder()
    {
        QFETCH(QString, code);
        QFETCH(QPointF, edgePoint);
        QFETCH(QColor, edge);
        QFETCH(QPointF, halfPoint);
        QFETCH(QColor, half);
        const QImage image = placard(code);
        QCOMPARE(at(image, edgePoint), edge);
        QCOMPARE(at(image, halfPoint), half);
    }

    // 7X is the class 7 placard: the black trefoil in the yellow half. 7E carries its
    // criticality-safety-index box, 9A the battery group in its lower half.
    void classSevenAndNineSymbols()
    {
        const QImage sevenX = placard(QStringLiteral("7X"));
        // The trefoil's hub and a blade above it; yellow between the blades.
        QCOMPARE(at(sevenX, QPointF(50, 29)), adr::black());
        QCOMPARE(at(sevenX, QPointF(50, 20)), adr::black());
        QCOMPARE(at(sevenX, QPointF(50, 36)), adr::yellow());

        const QImage sevenE = placard(QStringLiteral("7E"));
        // The box's top and bottom edges, and text inside it.
        QVERIFY(pixelsOf(sevenE, QRect(QPoint(70, 105), QPoint(130, 107)), adr::black()) > 60);
        QVERIFY(pixelsOf(sevenE, QRect(QPoint(70, 139), QPoint(130, 141)), adr::black()) > 60);
        QVERIFY(pixelsOf(sevenE, unitsRect(31, 55, 69, 68), adr::black()) > 40);
        QCOMPARE(pixelsOf(placard(QStringLiteral("7")), QRect(QPoint(70, 139), QPoint(130, 141)), adr::black()), 0);

        const QRect lowerHalf = unitsRect(32, 53, 68, 72);
        QVERIFY(pixelsOf(placard(QStringLiteral("9A")), lowerHalf, adr::black()) > 400);
        QCOMPARE(pixelsOf(placard(QStringLiteral("9")), lowerHalf, adr::black()), 0);
    }

    // A code that names no label: a plain white diamond with the code in it, and no failure.
    void unknownLabel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("letters") << "XYZ";
        QTest::newRow("class 10") << "10";
        QTest::newRow("division 2.4") << "2.4";
        QTest::newRow("empty") << "";
    }
    void unknownLabel()
    {
        QFETCH(QString, code);
        QVERIFY(!card::isAdrLabelCode(code));
        const QImage image = placard(code);
        QCOMPARE(at(image, QPointF(22, 44)), adr::white());
        QCOMPARE(at(image, QPointF(50, 20)), adr::white());
        QVERIFY(pixelsOf(image, unitsRect(25, 40, 75, 60), adr::black()) > 20);
        QVERIFY(card::placardToolTip(code, card::HinLanguage::English).contains(QStringLiteral("not an ADR label")));
    }

    void labelCodesAndToolTips()
    {
        QCOMPARE(card::adrLabelCodes(QStringLiteral("2.3+5.1+8")),
                 (QStringList{QStringLiteral("2.3"), QStringLiteral("5.1"), QStringLiteral("8")}));
        QCOMPARE(card::adrLabelCodes(QStringLiteral(" 3 + 8 ")), (QStringList{QStringLiteral("3"), QStringLiteral("8")}));
        QCOMPARE(card::adrLabelCodes(QStringLiteral("++")), QStringList());
        QCOMPARE(card::placardToolTip(QStringLiteral("3"), card::HinLanguage::English),
                 QString::fromUtf16(u"Class 3 — flammable liquids"));
        QCOMPARE(card::placardToolTip(QStringLiteral("3"), card::HinLanguage::German),
                 QString::fromUtf16(u"Klasse 3 — entzündbare flüssige Stoffe"));
        QCOMPARE(card::placardToolTip(QStringLiteral("6.1"), card::HinLanguage::French),
                 QString::fromUtf16(u"Classe 6.1 — matières toxiques"));
        QCOMPARE(card::placardToolTip(QStringLiteral("1.4"), card::HinLanguage::English),
                 QString::fromUtf16(u"Class 1.4 — explosive substances and articles"));
    }

    void orangePlate()
    {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        card::paintOrangePlate(painter, QRectF(0, 0, 400, 300), QStringLiteral("33"), QStringLiteral("1203"));
        painter.end();
        QCOMPARE(image.pixelColor(30, 30), adr::orange());
        QCOMPARE(image.pixelColor(5, 100), adr::black());   // the border
        QCOMPARE(image.pixelColor(100, 150), adr::black()); // the rule across the middle
        QCOMPARE(image.pixelColor(30, 250), adr::orange());
        // Digits above and below the rule.
        QVERIFY(pixelsOf(image, QRect(60, 30, 280, 100), adr::black()) > 2000);
        QVERIFY(pixelsOf(image, QRect(60, 170, 280, 100), adr::black()) > 2000);
        // In a wide box the plate keeps its proportions, centred.
        QImage wide(800, 300, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        QPainter widePainter(&wide);
        card::paintOrangePlate(widePainter, QRectF(0, 0, 800, 300), QStringLiteral("33"), QStringLiteral("1203"));
        widePainter.end();
        QCOMPARE(wide.pixelColor(150, 150).alpha(), 0);
        QCOMPARE(wide.pixelColor(230, 40), adr::orange());
    }

    // ADR 5.3.2.2.1: digits 100 mm high on the plate of 400 x 300 mm; measured on the drawing, a pixel
    // a millimetre.
    void plateDigitsAreTenCentimetresHigh_data()
    {
        QTest::addColumn<QString>("hin");
        QTest::addColumn<QString>("un");
        QTest::newRow("33/1203") << "33" << "1203";
        QTest::newRow("X423/1428") << "X423" << "1428";
        QTest::newRow("268/1005") << "268" << "1005";
    }
    void plateDigitsAreTenCentimetresHigh()
    {
        QFETCH(QString, hin);
        QFETCH(QString, un);
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        card::paintOrangePlate(painter, QRectF(0, 0, 400, 300), hin, un);
        painter.end();
        // Rows with ink inside the border, above and below the rule.
        auto inkHeight = [&](int top, int bottom) {
            int first = -1;
            int last = -1;
            for (int y = top; y <= bottom; ++y) {
                int dark = 0;
                for (int x = 20; x < 380; ++x)
                    dark += qGray(image.pixel(x, y)) < 100;
                if (dark > 2) {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
            return first < 0 ? 0 : last - first + 1;
        };
        const int upper = inkHeight(18, 140);
        const int lower = inkHeight(160, 282);
        QVERIFY2(upper >= 90 && upper <= 110, qPrintable(QString::number(upper)));
        QVERIFY2(lower >= 90 && lower <= 110, qPrintable(QString::number(lower)));
    }

    void bandLayout_data()
    {
        QTest::addColumn<QString>("hin");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("placards");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("meaning");
        QTest::newRow("three labels") << "268" << "2.3+5.1+8" << 700.0 << 3 << false << true;
        QTest::newRow("water") << "X423" << "4.3" << 700.0 << 1 << true << true;
        QTest::newRow("no label") << "33" << "" << 700.0 << 0 << false << true;
        QTest::newRow("too narrow for words") << "33" << "3+6.1" << 250.0 << 2 << false << false;
        QTest::newRow("pictures shrink to leave words") << "33" << "3+9A+8" << 420.0 << 3 << false << true;
    }
    void bandLayout()
    {
        QFETCH(QString, hin);
        QFETCH(QString, label);
        QFETCH(qreal, width);
        QFETCH(int, placards);
        QFETCH(bool, warning);
        QFETCH(bool, meaning);
        const QRectF box(10, 5, width, 100);
        const card::HazardBand band{hin, QStringLiteral("1234"), label, card::HinLanguage::English};
        const card::BandLayout l = card::hazardBandLayout(box, band);
        QCOMPARE(l.placards.size(), placards);
        QCOMPARE(l.labels.size(), placards);
        QCOMPARE(!l.warning.isEmpty(), warning);
        QCOMPARE(!l.meaning.isEmpty(), meaning);
        const qreal row = warning ? 100 * (1 - card::bandWarningShare) : 100;
        if (warning)
            QCOMPARE(l.warning, QRectF(box.left(), box.top() + row, box.width(), box.height() - row));
        QVERIFY(box.contains(l.plate));
        QVERIFY(qAbs(l.plate.width() / l.plate.height() - 4.0 / 3.0) < 1e-9);
        QVERIFY(l.plate.bottom() <= box.top() + row);
        for (int i = 0; i < l.placards.size(); ++i) {
            QVERIFY(box.contains(l.placards[i]));
            QVERIFY(l.placards[i].left() > l.plate.right());
            if (meaning)
                QVERIFY(l.placards[i].left() > l.meaning.right());
            if (i > 0)
                QVERIFY(l.placards[i].left() > l.placards[i - 1].right());
        }
        if (meaning)
            QVERIFY(l.meaning.left() > l.plate.right());
        QVERIFY(card::naturalBandWidth(100, band) > l.plate.width() + placards * l.plate.height());
    }

    void bandPainted()
    {
        const card::HazardBand band{QStringLiteral("X423"), QStringLiteral("1428"), QStringLiteral("4.3"),
                                    card::HinLanguage::German};
        const QColor background(40, 40, 40);
        const QImage image = bandImage(band, QSize(600, 120), card::BandColours{background, Qt::white});
        const card::BandLayout l = card::hazardBandLayout(QRectF(image.rect()), band);
        QCOMPARE(image.pixelColor(1, 1), background);
        QCOMPARE(image.pixelColor((l.plate.topLeft() + QPointF(l.plate.width() * 0.08, l.plate.height() * 0.12)).toPoint()),
                 adr::orange());
        QCOMPARE(image.pixelColor(l.placards[0].center().toPoint() + QPoint(-int(l.placards[0].width() / 4), 0)),
                 adr::blue());
        QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), adr::red());
        // The meaning's words in the band's text colour, the warning's in white on red.
        QVERIFY(pixelsOf(image, l.meaning.toRect(), Qt::white) > 50);
        QVERIFY(pixelsOf(image, l.warning.toRect(), Qt::white) > 100);
    }

    // The water instruction is never cut off: the strip's lines always hold the whole of it, on one
    // line, on two or smaller, at the zoom steps of the card window (100, 150, 300 %) and in narrow
    // windows.
    void waterWarningIsWhole_data()
    {
        QTest::addColumn<card::HinLanguage>("language");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        for (const auto& [name, language] : {std::pair{"en", card::HinLanguage::English},
                                             std::pair{"de", card::HinLanguage::German},
                                             std::pair{"fr", card::HinLanguage::French}}) {
            for (const qreal height : {27.0, 40.0, 80.0}) {
                for (const qreal width : {260.0, 480.0, 700.0}) {
                    QTest::addRow("%s %g x %g", name, width, height)
                        << language << width << height;
                }
            }
        }
    }
    void waterWarningIsWhole()
    {
        QFETCH(card::HinLanguage, language);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        const QRectF strip(5, 50, width, height);
        const card::WarningText text = card::waterWarningText(strip, language);
        QVERIFY(!text.lines.isEmpty());
        QString joined = text.lines.join(QString());
        QString whole = card::waterWarning(language);
        joined.remove(u' ');
        whole.remove(u' ');
        QCOMPARE(joined, whole);
        QVERIFY(strip.contains(text.box));
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(text.pixelSize);
        const QFontMetricsF metrics(font);
        QVERIFY(text.lines.size() * metrics.lineSpacing() <= text.box.height() + 0.5);
        for (const QString& line : text.lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= text.box.width() + 0.5, qPrintable(line));
        // Readable where there is room: a strip of the card window at 150 % takes it at 12 px or more.
        if (height >= 40 && width >= 480)
            QVERIFY2(text.pixelSize >= 12, qPrintable(QString::number(text.pixelSize)));
    }

    // A HIN that is no hazard identification number: the plate shows it as given, the meaning's place
    // says it is not valid, and no water warning is drawn for an X that begins no valid number.
    void bandOfAnInvalidNumber()
    {
        const card::HazardBand band{QStringLiteral("X2"), QStringLiteral("1005"), QStringLiteral("2.3+8"),
                                    card::HinLanguage::English};
        const QImage image = bandImage(band, QSize(700, 100));
        const card::BandLayout l = card::hazardBandLayout(QRectF(image.rect()), band);
        QVERIFY(l.warning.isEmpty());
        const QRectF upper(l.plate.left(), l.plate.top(), l.plate.width(), l.plate.height() / 2);
        const QRectF digits = upper.adjusted(upper.width() * 0.1, upper.height() * 0.15, -upper.width() * 0.1,
                                             -upper.height() * 0.15);
        QVERIFY(pixelsOf(image, digits.toRect(), adr::black()) > 20);
        QVERIFY(pixelsOf(image, l.meaning.toRect(), Qt::black) > 30);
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
        card::paintPlacard(painter, QRectF(100, 100, 2000, 2000), QStringLiteral("8"));
        card::paintHazardBand(painter, QRectF(0, 3000, 6000, 1000),
                              card::HazardBand{QStringLiteral("X88"), QStringLiteral("1234"), QStringLiteral("8+6.1")},
                              card::BandColours{});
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
