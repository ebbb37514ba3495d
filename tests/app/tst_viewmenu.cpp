/*
 * Checks the colour scheme on three levels: reading it from the settings, working out palette and
 * font, and applying it from the View menu of a real main window. Applying a scheme changes the
 * palette and font of the whole application, which all tests here share. The system's own values
 * are therefore kept at the start, and the default scheme is applied again after each test.
 */
#include "app/MainWindow.h"
#include "app/ViewMenu.h"
#include "common/ColourScheme.h"
#include "common/Dialogs.h"
#include "common/LinkLabel.h"
#include "common/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QtTest>

// The View menu: night colours and larger text, applied at once to every window and remembered.
class TestViewMenu : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    ScriptedPrompter m_prompter;
    QPalette m_systemPalette;
    QFont m_systemFont;

    // The default "none" tells a setting that was never written from one stored as "0".
    static QString stored(const char* name)
    {
        return common::readSetting(common::windowSection(), QLatin1String(name), QStringLiteral("none"));
    }

private slots:
    void initTestCase()
    {
        // Taken before any scheme is applied; later on, the application's palette and font may
        // already be the changed ones.
        m_systemPalette = QApplication::palette();
        m_systemFont = QApplication::font();
    }
    void init()
    {
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        common::setAppPrompter(&m_prompter);
    }
    void cleanup()
    {
        // Without this a test that fails halfway would leave night colours or larger text to the
        // next one.
        app::applyColourScheme(common::ColourScheme{});
        common::setAppPrompter(nullptr);
        m_settings.reset();
    }

    void storedChoice_data()
    {
        QTest::addColumn<QString>("night");
        QTest::addColumn<QString>("larger");
        QTest::addColumn<bool>("nightOn");
        QTest::addColumn<bool>("largerOn");
        QTest::newRow("both on") << "1" << "1" << true << true;
        QTest::newRow("off") << "0" << "0" << false << false;
        // "yes" is not a number and leaves the choice off, while " 1 " counts as 1 in spite of its
        // spaces.
        QTest::newRow("not a choice") << "yes" << " 1 " << false << true;
        QTest::newRow("missing") << QString() << QString() << false << false;
    }
    void storedChoice()
    {
        QFETCH(QString, night);
        QFETCH(QString, larger);
        QFETCH(bool, nightOn);
        QFETCH(bool, largerOn);
        // A null string stands for a setting that is absent, so nothing is written and load has to
        // supply the default itself.
        if (!night.isNull())
            common::writeSetting(common::windowSection(), QStringLiteral("NightColours"), night);
        if (!larger.isNull())
            common::writeSetting(common::windowSection(), QStringLiteral("LargerText"), larger);
        const common::ColourScheme scheme = common::ColourScheme::load();
        QCOMPARE(scheme.night, nightOn);
        QCOMPARE(scheme.largerText, largerOn);
    }

    // Light text on dark grey by night, the system's colours by day, a quarter larger text.
    void schemeColoursAndFont()
    {
        const QPalette standard = QApplication::palette();
        common::ColourScheme day;
        // The day scheme must return the given palette unchanged, not merely a similar light one.
        QCOMPARE(day.palette(standard), standard);
        common::ColourScheme night;
        night.night = true;
        const QPalette dark = night.palette(standard);
        for (const auto& [back, fore] : {std::pair{QPalette::Window, QPalette::WindowText},
                                         std::pair{QPalette::Base, QPalette::Text},
                                         std::pair{QPalette::Button, QPalette::ButtonText}}) {
            QVERIFY(dark.color(back).lightness() < 70);
            // Lightness runs from 0 to 255. With a background of 50, for example, the text must be
            // above 170 to stay readable.
            QVERIFY(dark.color(fore).lightness() > dark.color(back).lightness() + 120);
        }
        QVERIFY(night.linkText().lightness() > 100);
        QCOMPARE(day.linkText(), QColor(0, 0, 192));
        QFont system = QApplication::font();
        // A fixed size makes the result independent of the machine's font: 8 points times 1.25
        // gives 10.
        system.setPointSizeF(8);
        common::ColourScheme larger;
        larger.largerText = true;
        QCOMPARE(larger.font(system).pointSizeF(), 10.0);
        QCOMPARE(day.font(system), system);
    }

    // The menu comes after Language; each choice is applied at once and stored, and the next start
    // applies it again.
    void menuAppliesAndRemembers()
    {
        auto window = std::make_unique<MainWindow>();
        QStringList menus;
        for (QAction* a : window->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "&Language", "&View", "&Help", "&Disclaimer"}));
        auto* night = window->findChild<QAction*>(QStringLiteral("mnuViewNight"));
        auto* larger = window->findChild<QAction*>(QStringLiteral("mnuViewLarger"));
        QVERIFY(night && larger);
        QCOMPARE(night->text(), QStringLiteral("&Night Colours"));
        QCOMPARE(larger->text(), QStringLiteral("&Larger Text"));
        // Nothing is stored yet, so both choices start switched off and the first trigger below
        // switches them on.
        QVERIFY(night->isCheckable() && !night->isChecked());
        QVERIFY(larger->isCheckable() && !larger->isChecked());

        night->trigger();
        QCOMPARE(stored("NightColours"), QStringLiteral("1"));
        QVERIFY(common::currentColourScheme().night);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 70);
        // The application's palette is checked at once, but the window's own may follow only when
        // events are processed, hence the waiting form.
        QTRY_VERIFY(window->palette().color(QPalette::Window).lightness() < 70);
        // A window made now takes the night's link colour.
        common::LinkLabel link(QStringLiteral("site"), QStringLiteral("https://example.org"), nullptr);
        QCOMPARE(link.palette().color(QPalette::WindowText), common::currentColourScheme().linkText());
        QVERIFY(link.palette().color(QPalette::WindowText).lightness() > 100);

        auto* any = window->findChild<QRadioButton*>(QStringLiteral("opt1_0"));
        auto* caption = window->findChild<QLabel*>(QStringLiteral("Label3"));
        auto* box = window->findChild<QComboBox*>(QStringLiteral("dcADRLabel"));
        // Measured before the text grows, as the later check compares against it.
        const int optionWidth = any->width();
        larger->trigger();
        QCOMPARE(stored("LargerText"), QStringLiteral("1"));
        const qreal systemSize = m_systemFont.pointSizeF();
        QCOMPARE(QApplication::font().pointSizeF(), systemSize * 1.25);
        // The window's fixed places keep the larger texts whole: an option grows to its text, a
        // caption keeps left of its box.
        QTRY_VERIFY(any->width() > optionWidth);
        QVERIFY(any->width() >= any->sizeHint().width());
        // right() is x + width - 1, so a caption at 10 that is 50 wide ends at 59 and just passes
        // with a box at 60.
        QVERIFY(caption->geometry().right() < box->x());

        // The old window is destroyed before the new one is made, so the two never exist together.
        // The pointers found in it are invalid from here on, which is why the actions are looked
        // up again.
        window.reset();
        window = std::make_unique<MainWindow>();
        QVERIFY(window->findChild<QAction*>(QStringLiteral("mnuViewNight"))->isChecked());
        QVERIFY(window->findChild<QAction*>(QStringLiteral("mnuViewLarger"))->isChecked());
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 70);

        // Back to day: the system's palette and font again.
        window->findChild<QAction*>(QStringLiteral("mnuViewNight"))->trigger();
        window->findChild<QAction*>(QStringLiteral("mnuViewLarger"))->trigger();
        // Switching off stores "0" instead of removing the entry, which would read as "none" here.
        QCOMPARE(stored("NightColours"), QStringLiteral("0"));
        QCOMPARE(stored("LargerText"), QStringLiteral("0"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), m_systemPalette.color(QPalette::Window));
        QCOMPARE(QApplication::font().pointSizeF(), systemSize);
    }
};

// Creates the QApplication before the test object; the widgets, palette and font used here need
// it.
QTEST_MAIN(TestViewMenu)
#include "tst_viewmenu.moc"
