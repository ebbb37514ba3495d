/*
 * Drives the disclaimer and about dialogs with simulated keys, clicks and pointer moves, and
 * checks their texts, their links and what closes them. Widgets are fetched by object name and
 * used without a null check, so the names here must match those the dialogs set. Each test builds
 * its own dialogs, so no window state passes from one to the next. The runner is QTEST_MAIN
 * because widgets need a QApplication.
 */
#include "app/AboutDialog.h"
#include "app/DisclaimerDialog.h"
#include "common/DateText.h"
#include "common/LinkLabel.h"
#include "support/MouseMove.h"
#include "support/UrlCatcher.h"

#include <QPushButton>
#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void disclaimerOnlyLeavesThroughIAgree()
    {
        DisclaimerDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Disclaimer"));
        // Without these two hints the title bar asks for no close button and no system menu; Esc
        // and close() are tried further down.
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(d.windowFlags() & Qt::WindowSystemMenuHint));
        auto* text = d.findChild<QLabel*>(QStringLiteral("Label2"));
        // Cut up for line length only: join puts nothing between the pieces, so each one but the
        // last carries its own trailing space.
        const QStringList pieces = {
            "Olmar has developed Vantoris in good faith and has made every ",
            "effort to ensure the reliability and completeness of the information provided. ",
            "They are designed as guidelines to be used by fire crews, in the case of an ",
            "emergency response to a chemical transport accident. The information available ",
            "on the Vantoris should be applied on the basis of sound judgement, taking into ",
            "consideration the particular circumstances of each accident and the specialised ",
            "equipment available. Consequently, this information may not be sufficient or ",
            "appropriate in all cases and the authors will not be liable for the results of any ",
            "misinterpretation or misuse of this information by fire crews or any other persons."};
        QCOMPARE(text->text(), pieces.join(QString()));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("DISCLAIMER"));

        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // A plain QDialog hides on Esc and on close(); this one has to stay visible after both.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        d.close();
        QVERIFY(d.isVisible());
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKButton"));
        QCOMPARE(ok->text(), QStringLiteral("I agree"));
        ok->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void aboutShowsVersionAndDate()
    {
        AboutDialog about(QDate(2003, 1, 1));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Olmar Vantoris Offline"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("Olmar Vantoris Offline %1.%2").arg(VANTORIS_VERSION_MAJOR).arg(VANTORIS_VERSION_MINOR));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lblDate"))->text(), QStringLiteral("01-Jan-2003"));
        // A second date shows that the label follows the constructor's argument, and that the
        // month is written as a short English name.
        AboutDialog later(QDate(2025, 11, 30));
        QCOMPARE(later.findChild<QLabel*>(QStringLiteral("lblDate"))->text(), QStringLiteral("30-Nov-2025"));
    }

    void aboutClosesOnEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void aboutClosesOnEnterAndEsc()
    {
        QFETCH(int, key);
        AboutDialog about(QDate(2003, 1, 1));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The OK button lies outside the visible area.
        QVERIFY(!about.rect().intersects(about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->geometry()));
        QTest::keyClick(&about, Qt::Key(key));
        QTRY_VERIFY(!about.isVisible());
    }

    void linksOpenAndUnderline()
    {
        // Has to exist before the clicks, so that the opened addresses land in its list.
        testsupport::UrlCatcher catcher;
        AboutDialog about(QDate(2003, 1, 1));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* maker = about.findChild<common::LinkLabel*>(QStringLiteral("lblURL_2"));
        auto* product = about.findChild<common::LinkLabel*>(QStringLiteral("lblURL_0"));
        // The maker's link shows a name in place of an address, while the product's link shows the
        // very address it opens.
        QCOMPARE(maker->text(), QStringLiteral("Quenderly"));
        QCOMPARE(product->text(), product->target());
        QTest::mouseClick(maker, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(product, Qt::LeftButton, {}, QPoint(3, 3));
        catcher.stop();
        // Two clicks give exactly two addresses, listed in the order of the clicks.
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls.at(0).toString(), maker->target());
        QCOMPARE(catcher.urls.at(1).toString(), product->target());
        QVERIFY(about.isVisible());

        testsupport::moveOver(maker, QPoint(3, 3));
        QTRY_VERIFY(maker->isUnderlined());
        testsupport::moveOver(product, QPoint(3, 3));
        QTRY_VERIFY(product->isUnderlined());
        QVERIFY(maker->isUnderlined()); // still, until the pointer crosses the background
        // Two pixels in from the bottom left corner, where the pointer must meet the dialog's
        // background and not a link.
        testsupport::moveOver(&about, QPoint(2, about.height() - 2));
        QTRY_VERIFY(!maker->isUnderlined());
        // Checked without waiting: the one move over the background has to clear both links
        // together.
        QVERIFY(!product->isUnderlined());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
