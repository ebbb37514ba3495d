/*
 * Drives link labels with simulated mouse input and checks what they open and how they look.
 * Clicks are caught by a URL catcher, so the test can compare the addresses asked for. Hovering is
 * tested with two labels in one shown parent, since the underline depends on moves over the parent
 * as well as over the label.
 */
#include "common/LinkLabel.h"
#include "support/MouseMove.h"
#include "support/UrlCatcher.h"

#include <QtTest>

class TestLinkLabel : public QObject
{
    Q_OBJECT
private slots:
    void clickOpensTargetOrCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened");
        QTest::newRow("target") << "Web Site" << "https://a.example/x" << "https://a.example/x";
        QTest::newRow("no target: the caption") << "https://b.example/" << "" << "https://b.example/";
    }
    void clickOpensTargetOrCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, target);
        QFETCH(QString, opened);
        QWidget parent;
        auto* link = new common::LinkLabel(caption, target, &parent);
        testsupport::UrlCatcher catcher;
        // Both buttons are pressed but one URL is expected, so a right click must open nothing.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(link, Qt::RightButton, {}, QPoint(2, 2));
        catcher.stop();
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(opened)});
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    }

    // Any parent's background takes the underline away, as in the update dialog.
    void underlinedUntilTheParentsBackground()
    {
        QWidget parent;
        parent.resize(300, 100);
        auto* first = new common::LinkLabel(QStringLiteral("one"), QString(), &parent);
        auto* second = new common::LinkLabel(QStringLiteral("two"), QString(), &parent);
        // Without the move both labels would lie at the parent's origin, one covering the other.
        second->move(0, 40);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Qt sends moves without a pressed button just to widgets that track the mouse. The test
        // does not switch this on, so creating the labels must have done it.
        QVERIFY(parent.hasMouseTracking());
        testsupport::moveOver(first, QPoint(2, 2));
        testsupport::moveOver(second, QPoint(2, 2));
        QVERIFY(first->isUnderlined());
        QVERIFY(second->isUnderlined());
        testsupport::moveOver(&parent, QPoint(250, 90));
        QVERIFY(!first->isUnderlined());
        QVERIFY(!second->isUnderlined());
    }
};

QTEST_MAIN(TestLinkLabel)
#include "tst_linklabel.moc"
