/*
 * Starts the program through app::startUp against databases built on the spot and checks what the
 * user would meet: the disclaimer, the main window, the warnings and the settings left behind.
 * startUp hands back the main window, or null when the database cannot be used. The disclaimer is
 * answered by a timer object while startUp runs, and messages go to a scripted prompter that
 * records them. Settings and prompter are fresh for each test, whereas the database in m_db is
 * built once and shared.
 */
#include "app/Startup.h"

#include "app/MainWindow.h"
#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "common/WindowRegistry.h"
#include "db/BackgroundCheck.h"
#include "search/SearchFixture.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Answers the disclaimer whenever it shows, noting whether the main window was visible then.
class DisclaimerAnswerer : public QObject
{
public:
    // The tests read the count right after startUp returns, so the click has to happen inside that
    // call. A timer manages this because it still fires in the event loop that runs while the
    // dialog is open.
    DisclaimerAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("frmDisclaimer") && w->isVisible()) {
                    // Rises on each tick that finds the dialog visible, so a total of 1 also means
                    // that the click closed it before the next tick, 20 ms later.
                    ++shown;
                    // Must come before the click: once the dialog is answered, startUp goes on to
                    // show the main window.
                    for (QWidget* other : QApplication::topLevelWidgets()) {
                        if (other->objectName() == QLatin1String("frmMain") && other->isVisible())
                            mainVisibleMeanwhile = true;
                    }
                    w->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
                }
            }
        });
        m_timer.start();
    }
    int shown = 0;
    bool mainVisibleMeanwhile = false;

private:
    QTimer m_timer;
};

// Writes its name to a shared list on a close event, so that the order of closing can be read
// afterwards. The list is not owned and must outlive the window.
class ClosingWindow : public QWidget
{
public:
    ClosingWindow(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        m_log->append(m_name);
        QWidget::closeEvent(e);
    }

private:
    QString m_name;
    QStringList* m_log;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    QTemporaryDir m_dir;
    QString m_db;
    ScriptedPrompter m_prompter;

private slots:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(fixture::createDatabase(m_db));
    }

    void init()
    {
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        common::resetProgramValues();
        // Forgets the messages of the previous test or data row; the checks for an empty list or
        // exactly one message depend on it.
        m_prompter = ScriptedPrompter();
        common::setAppPrompter(&m_prompter);
    }

    void cleanup()
    {
        common::setAppPrompter(nullptr);
        // Released here, before init makes the next one: assigning a new object there would
        // construct it while the old one still existed.
        m_settings.reset();
    }

    void disclaimerOnFirstRunOnly()
    {
        {
            DisclaimerAnswerer answerer;
            std::unique_ptr<MainWindow> window = app::startUp(m_db);
            QVERIFY(window);
            QCOMPARE(answerer.shown, 1);
            QVERIFY(!answerer.mainVisibleMeanwhile);
            QVERIFY(window->isVisible());
            QCOMPARE(common::readSetting(QString(), QStringLiteral("Disclaimer"), {}), QStringLiteral("1"));
            QCOMPARE(window->session().databaseDate(), QDate(2024, 3, 15));
            QCOMPARE(window->session().fileName(), m_db);
            window->close();
        }
        // The settings store stays in place while the program's values are reset, so the second
        // start finds the "1" stored by the first.
        common::resetProgramValues();
        {
            DisclaimerAnswerer answerer;
            std::unique_ptr<MainWindow> window = app::startUp(m_db);
            QVERIFY(window);
            QVERIFY(window->isVisible());
            // Gives the 20 ms timer several ticks, so that a disclaimer opened late would be
            // counted too.
            QTest::qWait(100);
            QCOMPARE(answerer.shown, 0);
            window->close();
        }
        QVERIFY(m_prompter.shown.isEmpty());
    }

    // The whole file is read in the background once the window shows; only a damaged one warns.
    void damagedDatabaseWarnsAfterTheWindowShows_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("damaged index page") << true;
    }
    void damagedDatabaseWarnsAfterTheWindowShows()
    {
        QFETCH(bool, damaged);
        // No answerer runs in this test, so the disclaimer has to be accepted beforehand or
        // startUp would wait on it.
        common::acceptDisclaimer();
        const QString path = m_dir.filePath(QStringLiteral("checked.mdb"));
        // QFile::copy does not overwrite, so the copy left by the previous row has to go first.
        // Working on a copy keeps the damage out of m_db, which the other tests use.
        QFile::remove(path);
        QVERIFY(QFile::copy(m_db, path));
        if (damaged)
            QVERIFY(testsupport::damagePage(path, QStringLiteral("TitlesBySearchForm")));
        std::unique_ptr<MainWindow> window = app::startUp(path);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->integrityCheck().path(), path);
        // The spy is attached after startUp has returned, so the test counts on the signal
        // arriving later, while QTRY_COMPARE runs the event loop.
        QSignalSpy checked(&window->integrityCheck(), &db::BackgroundCheck::finished);
        QTRY_COMPARE(checked.count(), 1);
        if (damaged) {
            QCOMPARE(m_prompter.texts().size(), 1);
            QVERIFY2(m_prompter.texts().first().startsWith(QStringLiteral("The database \"%1\" is damaged: ")
                                                               .arg(QDir::toNativeSeparators(path))),
                     qPrintable(m_prompter.texts().first()));
            QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::Exclamation);
        } else {
            QVERIFY(m_prompter.shown.isEmpty());
        }
        window->close();
    }

    // The stored text need not be exactly "1": "1.0" and " 1" also count as acceptance, while
    // "yes" and "2" bring the disclaimer up once more.
    void storedAcceptance_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("1.0") << "1.0" << 0;
        QTest::newRow(" 1") << " 1" << 0;
        QTest::newRow("yes") << "yes" << 1;
        QTest::newRow("2") << "2" << 1;
    }
    void storedAcceptance()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        common::writeSetting(QString(), QStringLiteral("Disclaimer"), stored);
        DisclaimerAnswerer answerer;
        std::unique_ptr<MainWindow> window = app::startUp(m_db);
        QVERIFY(window);
        QTest::qWait(50);
        QCOMPARE(answerer.shown, shown);
    }

    void unusableDatabaseEndsWithoutWritingSettings()
    {
        const QString noPg = m_dir.filePath(QStringLiteral("nopg.mdb"));
        {
            // The file opens as a database, but its Substances table has no PG column. The inner
            // scope ends this connection before startUp tries the file.
            db::Connection c;
            QVERIFY(c.open(noPg, db::Connection::OpenMode::ReadWriteCreate));
            QVERIFY(c.exec(QStringLiteral(
                "create table Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch);"
                "create table Sentences (SentenceRef, LanguageCode, SentenceName);"
                "create table Languages (ID, LanguageName, Display);"
                "create table Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, DefaultValue, "
                "CC, ADRClass);")));
        }
        // A missing file and one with unsuitable tables must end alike: no window, no disclaimer
        // and the same message.
        for (const QString& path : {m_dir.filePath(QStringLiteral("missing.mdb")), noPg}) {
            DisclaimerAnswerer answerer;
            QVERIFY(!app::startUp(path));
            QCOMPARE(answerer.shown, 0);
        }
        // Two copies of the text, one for each path, so neither failure may stay silent or be
        // reported twice.
        QCOMPARE(m_prompter.texts(), QStringList(2, QStringLiteral("The database could not be opened!")));
        QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::Stop);
        // Looks into the store directly, so anything startUp had written before giving up would
        // show.
        QSettings store(common::organisation(), common::application());
        QVERIFY(store.allKeys().isEmpty());
    }

    void databaseWithoutUiTextsStillOpens()
    {
        fixture::Options options;
        options.uiTexts = false;
        // With no date text in the database the session falls back to 1 January 2003, instead of
        // the 15 March 2024 that the standard fixture gives.
        options.dateText.clear();
        const QString path = m_dir.filePath(QStringLiteral("nouitexts.mdb"));
        QVERIFY(fixture::createDatabase(path, options));
        {
            db::Connection c;
            QVERIFY(c.open(path));
            QVERIFY(c.exec(QStringLiteral("drop table UITextStrings; drop table SentenceCodes")));
        }
        common::writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));
        std::unique_ptr<MainWindow> window = app::startUp(path);
        QVERIFY(window);
        QCOMPARE(window->session().databaseDate(), QDate(2003, 1, 1));
        QVERIFY(!window->session().uiTexts().present);
    }

    void dataAccessMessage()
    {
        QCOMPARE(app::dataAccessMessage(),
                 QStringLiteral("Application requires that Microsoft Data Access Components 2.5 should be installed "
                                "first.\nYou can download MDAC 2.5 from Microsoft site (https://www.sqlite.org/"
                                "download.html) "));
    }

    void shutDownClosesOtherWindowsNewestFirst()
    {
        common::writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));
        std::unique_ptr<MainWindow> window = app::startUp(m_db);
        QVERIFY(window);
        QStringList log;
        // Registered as first, then second, so closing newest first must log "second" before
        // "first". The main window's close is what sets this off.
        ClosingWindow first(QStringLiteral("first"), &log);
        ClosingWindow second(QStringLiteral("second"), &log);
        common::WindowRegistry::add(&first);
        common::WindowRegistry::add(&second);
        first.show();
        second.hide(); // a hidden window is closed as well
        window->close();
        QCOMPARE(log, (QStringList{"second", "first"}));
        QVERIFY(!first.isVisible());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
