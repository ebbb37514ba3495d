#include "app/ProgramIcon.h"

#include <QtTest>

// The windows carry the icon the desktop shows: its pictures are built into the program.
class TestProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void everySizeBuiltIn()
    {
        const QIcon icon = app::programIcon();
        QList<int> sizes;
        for (const QSize& size : icon.availableSizes())
            sizes << size.width();
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
        QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
