/*
 * Tests the stored settings and the program values loaded from them. Each test runs against its
 * own temporary settings and freshly reset program values, so no test sees what another one wrote.
 * The tests write raw text, load it and compare the resulting language number or disclaimer state,
 * or they go the other way and check what the setters stored.
 */
#include "common/Settings.h"

#include "support/TestSupport.h"

#include <QSettings>
#include <QtTest>

using namespace common;

class TestSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;

private slots:
    void init()
    {
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        resetProgramValues();
    }
    void cleanup() { m_settings.reset(); }

    void missingValuesGiveDefaultsAndWritesCreateThem()
    {
        QCOMPARE(readSetting(QString(), QStringLiteral("Language"), QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(readSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1000")),
                 QStringLiteral("1000"));
        QVERIFY(writeSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1234.5")));
        QCOMPARE(readSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1000")),
                 QStringLiteral("1234.5"));
        // The group is a section of its own: the top level has no MainLeft.
        QCOMPARE(readSetting(QString(), QStringLiteral("MainLeft"), QStringLiteral("x")), QStringLiteral("x"));
    }

    void emptyTextIsNotTheDefault()
    {
        // The default "1" is for a missing value; a value stored as empty text must come back
        // empty.
        QVERIFY(writeSetting(QString(), QStringLiteral("Language"), QString()));
        QCOMPARE(readSetting(QString(), QStringLiteral("Language"), QStringLiteral("1")), QString());
    }

    void loadLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // A null text means that nothing is stored. This gives language 1, while stored text that
        // is no usable number gives 0.
        QTest::newRow("missing") << QString() << 1;
        // Ties round to the even number, so 2.5 gives 2 and 3.5 gives 4. 40000 is above 32767, the
        // 16-bit maximum, and ends as 0.
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("3.5") << "3.5" << 4;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("too large") << "40000" << 0;
        QTest::newRow("blanks") << "  3" << 3;
    }
    void loadLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        if (!stored.isNull())
            writeSetting(QString(), QStringLiteral("Language"), stored);
        loadSettings();
        QCOMPARE(int(currentLanguage()), expected);
    }

    void loadDisclaimer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("1") << "1" << true;
        // The text is judged by its number, not its spelling: "  1" and "1.0" both count as 1,
        // while 2 does not accept although it is not zero.
        QTest::newRow("blanks 1") << "  1" << true;
        QTest::newRow("1.0") << "1.0" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("empty") << "" << false;
    }
    void loadDisclaimer()
    {
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        // The test is for null, not for empty, so that the "empty" row really stores an empty
        // text.
        if (!stored.isNull())
            writeSetting(QString(), QStringLiteral("Disclaimer"), stored);
        loadSettings();
        QCOMPARE(disclaimerAccepted(), accepted);
    }

    void setLanguageAndAcceptStoreAtOnce()
    {
        setLanguage(3);
        QCOMPARE(int(currentLanguage()), 3);
        QCOMPARE(readSetting(QString(), QStringLiteral("Language"), QString()), QStringLiteral("3"));
        acceptDisclaimer();
        QVERIFY(disclaimerAccepted());
        // Reset and load again, so that the last two checks rest on what was stored and not on
        // what the setters left in memory.
        resetProgramValues();
        loadSettings();
        QCOMPARE(int(currentLanguage()), 3);
        QVERIFY(disclaimerAccepted());
    }

    void nonTextValueReadsAsText()
    {
        {
            // Stores an integer instead of text. The block destroys the QSettings object, which
            // writes out pending changes, before the value is read back.
            QSettings s(organisation(), application());
            s.setValue(QStringLiteral("Language"), 2);
        }
        QCOMPARE(readSetting(QString(), QStringLiteral("Language"), QStringLiteral("1")), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
