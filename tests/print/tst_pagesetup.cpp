/*
 * Checks the layout rules that printing starts from: margins under 15 mm are raised, each side by
 * itself, and a new document begins on A4 with such margins. The status texts are compared word
 * for word.
 */
#include "print/PageSetup.h"
#include "print/PrintDocument.h"

#include <QPageSize>
#include <QtTest>

// The page set-up rules the program and the tool share.
class TestPageSetup : public QObject
{
    Q_OBJECT

private slots:
    void minimumMargins_data();
    void minimumMargins();
    void documentStartsWithTheDefault();
    void statusLines();
};

void TestPageSetup::minimumMargins_data()
{
    QTest::addColumn<QMarginsF>("given");
    QTest::addColumn<QMarginsF>("expected");
    QTest::newRow("a printer's narrow margins are raised") << QMarginsF(3.5, 3.5, 3.5, 3.5) << QMarginsF(15, 15, 15, 15);
    QTest::newRow("no margins at all") << QMarginsF(0, 0, 0, 0) << QMarginsF(15, 15, 15, 15);
    QTest::newRow("wider margins stay") << QMarginsF(20, 25, 30, 16) << QMarginsF(20, 25, 30, 16);
    // The order is left, top, right, bottom: 20 and 25 stay, while 10 and 3 become 15.
    QTest::newRow("each side on its own") << QMarginsF(20, 10, 25, 3) << QMarginsF(20, 15, 25, 15);
}

void TestPageSetup::minimumMargins()
{
    QFETCH(QMarginsF, given);
    QFETCH(QMarginsF, expected);
    // The margins belong to the sheet as it is turned, so both orientations expect the same four
    // values.
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const QPageLayout layout(QPageSize(QPageSize::A5), orientation, given, QPageLayout::Millimeter);
        const QPageLayout raised = print::withMinimumMargins(layout);
        QCOMPARE(raised.margins(QPageLayout::Millimeter), expected);
        QCOMPARE(raised.pageSize().id(), QPageSize::A5);
        QCOMPARE(raised.orientation(), orientation);
    }
    // A layout given in points is raised the same.
    const QPageLayout points(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Point);
    const QMarginsF m = print::withMinimumMargins(points).margins(QPageLayout::Millimeter);
    // Only a lower limit is checked: 15 mm is about 42.52 points, so a margin kept in points need
    // not read back as exactly 15. The 10 points given are about 3.5 mm.
    QVERIFY(m.left() >= 15 && m.top() >= 15 && m.right() >= 15 && m.bottom() >= 15);
}

void TestPageSetup::documentStartsWithTheDefault()
{
    // The tool prints on this; the program starts from the same rule on its printer.
    const print::PrintDocument doc;
    QCOMPARE(doc.pageLayout().pageSize().id(), QPageSize::A4);
    // 15 / 25.4 x 1440 = 850.4, taken as 850.
    QCOMPARE(doc.leftMarginTwips(), 850); // 15 mm
    QCOMPARE(doc.rightMarginTwips(), 850);
    // A default QPageLayout is invalid and names no paper, so A4 has to come from the rule itself.
    QCOMPARE(print::withMinimumMargins(QPageLayout()).pageSize().id(), QPageSize::A4);
}

void TestPageSetup::statusLines()
{
    QCOMPARE(print::printingDeviceLine(QStringLiteral("Office"), QStringLiteral("usb://1")),
             QStringLiteral("on the Office on usb://1"));
    // A name holding the place mark itself is printed as it stands.
    QCOMPARE(print::printingDeviceLine(QStringLiteral("50%s"), QStringLiteral("x")),
             QStringLiteral("on the 50%s on x"));
    QCOMPARE(print::printingPageLine(3, 57), QStringLiteral("Now printing Page 3 of 57"));
}

QTEST_MAIN(TestPageSetup)
#include "tst_pagesetup.moc"
