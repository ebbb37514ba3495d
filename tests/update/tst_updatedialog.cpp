/*
 * Drives the update dialog and the functions behind it with real windows and a real database file
 * in a temporary folder, then checks the windows, the messages and the files left behind. init()
 * puts the folder, the scripted prompter and the main window back to a known start before each
 * test, and environment() hands them to the code under test through callbacks that record what was
 * called. Answers have to be in place before a run starts: the file name, the confirmation, the
 * prompter's answers, or a timer that clicks inside a window while updateDatabase() is still
 * running.
 */
#include "update/ChangesWindow.h"
#include "update/Signature.h"
#include "update/SplashWindow.h"
#include "update/UpdateDialog.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/ProductInfo.h"
#include "db/Connection.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "support/UrlCatcher.h"
#include "update/UpdateWorkflow.h"

#include <QClipboard>
#include <QComboBox>
#include <QSettings>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace update;

namespace {

// Builds a small data file with one substance, 1090 ACETONE, its card C-1 and the sentences that
// card uses. Dates are day-month-year, so the default is 1 July 2005, later than the old
// database's 1 February 2004. The tests look for this number, title and card in the summary, so a
// change here has to be followed there.
QByteArray dataFileText(const QByteArray& date = "01-07-2005")
{
    QByteArray text = "#VANTORIS|1.00\n#DATE|" + date + "\n#LANGUAGES\n1|English|1\n#SUBSTANCETITLES\n10|1|ACETONE\n"
                      "#SUBSTANCECARDTITLE\n1|1|Substance\n#SENTENCES\n";
    for (int i = 0; i < 25; ++i)
        text += QStringLiteral("A%1|x|1|Sentence %1\n").arg(i).toLatin1();
    return text + "#CARDS\nC-1|A1,A2\n#SUBSTANCES\n1090|C-1|Yes|33|x|3|II|F1|3|10\n";
}

// The old edition: an empty database plus one sentence row dated 01-02-2004, the day that init()
// sets as QDate(2004, 2, 1). The steps are chained with &&, so the first that fails ends the chain
// and gives false.
bool makeOldDatabase(const QString& path)
{
    db::Connection c;
    return testsupport::createEmptyDatabase(path) && c.open(path)
        && c.exec(QStringLiteral("insert into Sentences values ('ddd', 0, '01-02-2004')"));
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed by file name, so comparing two snapshots finds a file that was added, removed or
    // changed by a single byte. Folders inside the folder are left out.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, testsupport::readFile(QDir(folder).filePath(name)));
    return files;
}

} // namespace

// Qt Test uses one object for the whole run, so the members below carry their values from one test
// to the next unless init() resets them. Test functions run in the order they are declared.
class TestUpdateDialog : public QObject
{
    Q_OBJECT

    testsupport::TemporarySettings m_settings;
    // Records the messages shown and gives the answers a test has queued; init() replaces it with
    // a fresh one, so neither carries over.
    ScriptedPrompter m_prompter;
    QTemporaryDir m_dir;
    QWidget* m_main = nullptr;
    QStringList m_connects;
    int m_othersClosed = 0;
    // Stands for the date of the connected database: connectDatabase updates it and databaseDate
    // reads it.
    QDate m_databaseDate;

    // Call it after init() has made the main window, since that pointer is copied at once. The
    // callbacks hold this object, so what they record shows up in the members even when the update
    // runs after this method has returned.
    UpdateEnvironment environment()
    {
        UpdateEnvironment env;
        env.mainWindow = m_main;
        env.folder = m_dir.path();
        env.connectDatabase = [this](const QString& path) {
            m_connects << QFileInfo(path).fileName();
            // The date known so far goes in as the second argument and the result replaces it, so
            // databaseDate follows the last connect.
            m_databaseDate = connectedDatabaseDate(path, m_databaseDate);
        };
        env.databaseDate = [this] { return m_databaseDate; };
        env.closeOtherWindows = [this] { ++m_othersClosed; };
        return env;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // QFile::remove fails on a folder, and then removeRecursively takes it with its contents.
        // Otherwise a backup such as Vantori.000 would still be there when a later test checks
        // that none was made.
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QFile::remove(m_dir.filePath(name)) || QDir(m_dir.filePath(name)).removeRecursively());
        QVERIFY(makeOldDatabase(m_dir.filePath(QStringLiteral("Vantori.mdb"))));
        m_databaseDate = QDate(2004, 2, 1);
        m_prompter = ScriptedPrompter();
        common::setAppPrompter(&m_prompter);
        m_main = new QWidget;
        m_main->setObjectName(QStringLiteral("frmMain"));
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_connects.clear();
        m_othersClosed = 0;
    }

    void cleanup()
    {
        common::setAppPrompter(nullptr);
        delete m_main;
        m_main = nullptr;
        // A test that stops at a failed check can leave its dialog open; it is deleted here so
        // that the next test does not find it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmUpdate"))
                delete w;
        }
    }

    void dialogShowsItsTexts()
    {
        UpdateDialog* dialog = showUpdateDialog(environment());
        QVERIFY(!m_main->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Update Database"));
        const QList<QPair<QString, QString>> texts = {
            {"Label1", "Your Database Date:"},
            {"lblDate", "01-Feb-2004"},
            {"Label4", "To start database update process you first need to obtain latest export file from"},
            {"lblURL0", "Vantoris Web Site"},
            {"lblURL1", "Click here"},
            {"Label5", "To start download immediately."},
            {"Label6", "When downloaded file will be available press Continue button and select it in a next dialog. "
                       "Database update process will start."},
            {"Label7", "Because of big data amount update process may take a while, please be patient."},
            {"Label2", "Warning!"},
            {"Label3", "On Windows NT, Windows 2000, Windows XP user should have administrative privileges to update "
                       "database!"},
        };
        for (const auto& [name, text] : texts) {
            auto* label = dialog->findChild<QLabel*>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), text);
        }
        QCOMPARE(dialog->findChild<QPushButton*>("CancelButton")->text(), QStringLiteral("Cancel"));
        auto* ok = dialog->findChild<QPushButton*>("OKButton");
        QCOMPARE(ok->text(), QStringLiteral("Continue"));
        QVERIFY(ok->isDefault());
        auto* site = dialog->findChild<QLabel*>("lblURL0");
        auto* download = dialog->findChild<QLabel*>("lblURL1");
        QCOMPARE(site->toolTip(), common::productWebSite());
        QCOMPARE(download->toolTip(), common::dataFileDownload());
        QCOMPARE(site->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        QCOMPARE(dialog->findChild<QLabel*>("Label2")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // No label runs into another one.
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        for (QLabel* a : labels) {
            QVERIFY2(dialog->rect().contains(a->geometry()), qPrintable(a->objectName()));
            for (QLabel* b : labels)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " " + b->objectName()));
        }

        testsupport::UrlCatcher catcher;
        QTest::mouseClick(download, Qt::LeftButton);
        QTest::mouseClick(site, Qt::LeftButton);
        catcher.stop();
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl(common::dataFileDownload()), QUrl(common::productWebSite())}));
        dialog->close();
    }

    // Cancel, Esc and the close box return to the main window and touch no file.
    // The data file dialog shows the description alone and lists every "va*.dat*" name.
    void dataFileFilter()
    {
        const common::FileDialog::Options options = dataFileDialogOptions();
        QFileDialog dialog(nullptr, options.title, QString(), options.filter);
        // The combo box and the file model looked up below are children of Qt's own dialog; a
        // native dialog would not have them.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // With the details hidden the combo box shows the description alone, and the patterns in
        // that text are mere words: va-test.dat2 passes below although the text says va*.dat.
        dialog.setOption(QFileDialog::HideNameFilterDetails, options.hideFilterPatterns);
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->currentText(), QStringLiteral("Vantori data (va*.dat;va*.asc;va*.gz)"));
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        QTemporaryDir dir;
        for (const char* name : {"va-test.dat2", "va1.dat", "va1.asc", "va1.gz", "vb1.dat", "va1.txt", "import.log"})
            QVERIFY(testsupport::writeFile(dir.filePath(QLatin1String(name)), "#VANTORIS|1.00\n"));
        QDir folder(dir.path());
        // Applies the dialog's patterns to real files without opening the dialog. Of the seven
        // names, vb1.dat, va1.txt and import.log drop out, and entryList() returns the other four
        // sorted by name.
        folder.setNameFilters(model->nameFilters());
        QCOMPARE(folder.entryList(QDir::Files), (QStringList{"va-test.dat2", "va1.asc", "va1.dat", "va1.gz"}));
    }

    void cancelTouchesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelTouchesNothing()
    {
        QFETCH(int, how);
        const auto before = snapshot(m_dir.path());
        // The main window is hidden while the dialog is open. If the dialog closed before the main
        // window was back, no window would be visible and Qt would emit lastWindowClosed, which by
        // default ends the application.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QPointer<UpdateDialog> dialog = showUpdateDialog(environment());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (how == 0)
            QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        // The dialog is deleted as a result of its closing, perhaps not until events are
        // processed, so the test waits for the QPointer to turn null.
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_main->isVisible());
        QCOMPARE(snapshot(m_dir.path()), before);
        QVERIFY(m_connects.isEmpty());
        QVERIFY(m_prompter.shown.isEmpty());
        QCOMPARE(lastClosed.count(), 0);
    }

    // Runs the whole path from the Continue button to the closing message. The file's 1 July 2005
    // is later than the database's 1 February 2004, so no question about the date comes up and the
    // success message must be the sole text.
    void continueUpdatesAndReportsTheDate()
    {
        const QString dataFile = m_dir.filePath(QStringLiteral("va2005.dat"));
        QVERIFY(testsupport::writeFile(dataFile, dataFileText()));
        const QString currentDir = QDir::currentPath();
        // The file name and the confirmation are both set before the click, because those windows
        // would otherwise open and wait for a user.
        common::FileDialog::setNextFileName(dataFile);
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        setNextConfirmAnswer(true);
        QPointer<UpdateDialog> dialog = showUpdateDialog(environment());
        QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
        QTRY_VERIFY(!m_prompter.shown.isEmpty());
        QTRY_VERIFY(m_main->isVisible());
        QVERIFY(dialog.isNull());
        QCOMPARE(m_prompter.texts(),
                 QStringList{"Database updated succesfully!\r\nNew database date: " + common::formatShortDate(QDate(2005, 7, 1))});
        QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::None);
        // The callback is given the backup first and the finished database last, so the
        // application ends up connected to Vantori.mdb.
        QCOMPARE(m_connects, (QStringList{"Vantori.000", "Vantori.mdb"}));
        QCOMPARE(m_othersClosed, 1);
        QCOMPARE(QDir::currentPath(), currentDir);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Vantori.tmp"))));
        QCOMPARE(lastClosed.count(), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("frmSplash") || !w->isVisible());
    }

    // "Confirm Update" shows the summary before anything is replaced. Cancel (the default button
    // when the summary warns) ends the update as a Stop does: no message, the database and its
    // backups as they were, the main window back. Replace Database goes on.
    void confirmUpdateWindow_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<bool>("replace");
        // 1 January 2004 lies before the database's 1 February 2004, so this row gets a warning
        // and Cancel as the default button; 1 July 2005 in the next row gets neither.
        QTest::newRow("older edition, Cancel") << QByteArray("01-01-2004") << false;
        QTest::newRow("newer edition, Replace Database") << QByteArray("01-07-2005") << true;
    }

    void confirmUpdateWindow()
    {
        QFETCH(QByteArray, date);
        QFETCH(bool, replace);
        const bool older = date == "01-01-2004";
        const QString dataFile = m_dir.filePath(QStringLiteral("va.dat"));
        QVERIFY(testsupport::writeFile(dataFile, dataFileText(date)));
        const QByteArray mdbBefore = testsupport::readFile(m_dir.filePath(QStringLiteral("Vantori.mdb")));
        m_prompter.answers = {true}; // Yes to the date question of an older file
        common::FileDialog::setNextFileName(dataFile);
        QString title;
        QStringList warnings;
        bool cancelIsDefault = false;
        int rows = -1;
        QTimer clicker;
        // updateDatabase() returns after the confirmation has been answered, so the window is
        // handled from a timer that fires in the event loop running meanwhile. It looks again at
        // each tick until a visible ChangesWindow turns up.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<ChangesWindow*>(w);
                if (!window || !window->isVisible())
                    continue;
                // Stops before the click, so that no further tick handles the window while the
                // click is being processed.
                clicker.stop();
                title = window->windowTitle();
                if (auto* label = window->findChild<QLabel*>("lblWarnings"))
                    warnings << label->text();
                cancelIsDefault = window->findChild<QPushButton*>("cmdCancel")->isDefault();
                rows = window->findChild<QTableView*>("tblChanges")->model()->rowCount();
                // Comes last, because the click ends the window and its contents have to be read
                // before that.
                QTest::mouseClick(window->findChild<QPushButton*>(replace ? "cmdReplace" : "cmdCancel"), Qt::LeftButton);
            }
        });
        clicker.start(10);
        updateDatabase(environment());
        QCOMPARE(title, QStringLiteral("Confirm Update"));
        QCOMPARE(rows, 2); // the substance and its card
        QCOMPARE(cancelIsDefault, older);
        QCOMPARE(warnings.isEmpty(), !older);
        if (older)
            QVERIFY2(warnings.first().startsWith(QLatin1String("Warning: The new edition (01-01-2004) is not newer")),
                     qPrintable(warnings.first()));
        QVERIFY(m_main->isVisible());
        const QStringList shown = m_prompter.texts();
        QVERIFY(!shown.contains(QStringLiteral("Are you sure?")));
        if (replace) {
            QVERIFY(shown.last().startsWith(QLatin1String("Database updated succesfully!")));
            QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("Vantori.000.changes.json"))));
        } else {
            QCOMPARE(shown.size(), 1); // the date question only
            // Cancel comes before the first connect, so the application keeps its database; the
            // file is the same byte for byte and no backup was made.
            QVERIFY(m_connects.isEmpty());
            QCOMPARE(testsupport::readFile(m_dir.filePath(QStringLiteral("Vantori.mdb"))), mdbBefore);
            QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Vantori.000"))));
        }
    }

    // The summary's table sorts and filters; Copy gives the text; What Changed shows the last
    // update's summary read-only, and says so when there is none.
    void changesWindowAndWhatChanged()
    {
        // The folder holds a database but no summary of an update yet, so a message takes the
        // place of the window.
        showLastChanges(m_dir.path(), nullptr);
        QCOMPARE(m_prompter.texts().size(), 1);
        QVERIFY(m_prompter.texts().first().startsWith(QLatin1String("No update has been made in")));

        const QString dataFile = m_dir.filePath(QStringLiteral("va.dat"));
        QVERIFY(testsupport::writeFile(dataFile, dataFileText()));
        common::FileDialog::setNextFileName(dataFile);
        setNextConfirmAnswer(true);
        updateDatabase(environment());
        QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("Vantori.mdb"))));

        showLastChanges(m_dir.path(), nullptr);
        ChangesWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* c = qobject_cast<ChangesWindow*>(w); c && c->isVisible())
                window = c;
        }
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("What Changed"));
        QVERIFY(window->findChild<QPushButton*>("cmdClose"));
        QVERIFY(!window->findChild<QPushButton*>("cmdReplace"));
        auto* table = window->findChild<QTableView*>("tblChanges");
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("substance added"));
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("1090"));
        // The filter goes by the text in the rows: of the two, the one for card C-1 stays, and the
        // model's row count falls from 2 to 1.
        QTest::keyClicks(window->findChild<QLineEdit*>("txtFilter"), QStringLiteral("card"));
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("C-1"));
        table->sortByColumn(0, Qt::DescendingOrder);
        // The filter is still on, yet the copied text has to hold the substance too: Copy takes
        // the whole summary and not just the rows in view.
        QTest::mouseClick(window->findChild<QPushButton*>("cmdCopy"), Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1String("Substances added (1):\n  UN 1090  ACETONE")));
        window->close();
    }

    // Download and Update: the settings' address, fetched from a server this test starts on
    // 127.0.0.1, checked and imported as a chosen file is. With RequireSignature only a file signed
    // by a trusted key is taken; anything else is refused and the database stays as it was.
    void downloadAndUpdate_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("require");
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<QString>("message"); // the start of the last message
        QTest::newRow("signed") << true << true << false << "Database updated succesfully!";
        QTest::newRow("unsigned, not required") << false << false << false << "Database updated succesfully!";
        QTest::newRow("unsigned, required")
            << false << true << false
            << "Error checking data file signature:\r\nThe data file is not signed, and this station takes only";
        // Signatures are not required in this row, and the file is refused all the same: a missing
        // signature is accepted unless one is required, but a signature that does not match is
        // not.
        QTest::newRow("tampered") << true << false << true
                                  << "Error checking data file signature:\r\nThe data file's signature does not match";
    }

    void downloadAndUpdate()
    {
        QFETCH(bool, sign);
        QFETCH(bool, require);
        QFETCH(bool, tamper);
        const KeyPair keys = generateKeyPair();
        // This file exists for signFile() alone. It is signed with the untouched text, and
        // tampering then changes one letter of the served body, ACETONE to ACETONF, so the length
        // stays the same but the signature no longer fits.
        const QString source = m_dir.filePath(QStringLiteral("served.dat"));
        QVERIFY(testsupport::writeFile(source, dataFileText()));
        testsupport::LoopbackServer server;
        QVERIFY(server.isListening());
        testsupport::LoopbackServer::Route data;
        data.body = tamper ? dataFileText().replace("ACETONE", "ACETONF") : dataFileText();
        server.setRoute(QStringLiteral("/va.dat"), data);
        if (sign) {
            testsupport::LoopbackServer::Route signature;
            signature.body = signFile(source, keys, QStringLiteral("test edition")).value_or(QByteArray());
            server.setRoute(QStringLiteral("/va.dat.minisig"), signature);
        }
        QFile::remove(source);
        {
            // The block ends the settings object before the dialog is made, because the dialog
            // takes the download address from these settings, as the tooltip check shows.
            QSettings settings(QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
            settings.setValue(QStringLiteral("DataFileAddress"), server.url(QStringLiteral("/va.dat")));
            settings.setValue(QStringLiteral("TrustedKeys"), keys.publicKey.text());
            settings.setValue(QStringLiteral("RequireSignature"), require ? QStringLiteral("true") : QStringLiteral("false"));
        }
        const QString mdb = m_dir.filePath(QStringLiteral("Vantori.mdb"));
        const QByteArray before = testsupport::fileSha256(mdb);
        setNextConfirmAnswer(true);
        QPointer<UpdateDialog> dialog = showUpdateDialog(environment());
        QCOMPARE(dialog->findChild<QLabel*>("lblURL1")->toolTip(), server.url(QStringLiteral("/va.dat")));
        auto* fetch = dialog->findChild<QPushButton*>("cmdDownload");
        QVERIFY(fetch);
        QCOMPARE(fetch->text(), QStringLiteral("Download and Update"));
        QVERIFY(!fetch->geometry().intersects(dialog->findChild<QPushButton*>("OKButton")->geometry()));
        QTest::mouseClick(fetch, Qt::LeftButton);
        QTRY_VERIFY(!m_prompter.shown.isEmpty());
        QTRY_VERIFY(m_main->isVisible());
        QFETCH(QString, message);
        QVERIFY2(m_prompter.texts().last().startsWith(message), qPrintable(m_prompter.texts().last()));
        const bool replaced = message.startsWith(QLatin1String("Database updated"));
        QCOMPARE(testsupport::fileSha256(mdb) != before, replaced);
        // The working files of the download must be gone after a success and after a refusal.
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("Vantori.new*")}, QDir::Files).isEmpty());
        // A refused row ends before the confirmation and leaves its answer unused; taking it back
        // keeps it from a later update.
        setNextConfirmAnswer(std::nullopt);
        m_settings.clear();
    }

    // Stop pressed in the progress window and confirmed: no message, main window back, database as before.
    void stopInTheProgressWindow()
    {
        const auto before = snapshot(m_dir.path());
        m_prompter.answers = {true};
        QTimer clicker;
        // Clicks Stop as soon as the progress window shows, from inside the event loop of the
        // running update. The test names no data file, so it counts on the stop taking effect
        // before one is needed.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("frmSplash") && w->isVisible()) {
                    w->findChild<QPushButton*>("cmdStop")->click();
                    clicker.stop();
                }
            }
        });
        clicker.start(0);
        updateDatabase(environment());
        QCOMPARE(m_prompter.texts(), QStringList{"Are you sure?"});
        QVERIFY(m_prompter.shown.first().question);
        QVERIFY(m_main->isVisible());
        QVERIFY(m_connects.isEmpty());
        QCOMPARE(snapshot(m_dir.path()), before);
    }

    // The poll: a stop is confirmed only by Yes; any other answer lets the run go on.
    void splashPoll()
    {
        SplashWindow splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.objectName(), QStringLiteral("frmSplash"));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Importing Data"));
        auto* stop = splash.findChild<QPushButton*>("cmdStop");
        QCOMPARE(stop->text(), QStringLiteral("Stop "));
        // reportProgress() sets the status text and returns true when the run has to end; with
        // Stop not pressed it asks nothing.
        QVERIFY(!splash.reportProgress(QStringLiteral("Copying existing database")));
        QCOMPARE(splash.findChild<QLabel*>("lblStatus")->text(), QStringLiteral("Copying existing database"));
        QVERIFY(m_prompter.shown.isEmpty());

        m_prompter.answers = {false, true};
        splash.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&splash));
        QTest::keyClick(&splash, Qt::Key_Escape); // Esc presses Stop
        QVERIFY(splash.stopPressed());
        QVERIFY(!splash.reportProgress(QStringLiteral("Importing data, line 10")));
        QVERIFY(!splash.stopPressed());
        QVERIFY(!splash.reportProgress(QStringLiteral("Importing data, line 20")));
        stop->click();
        QVERIFY(splash.reportProgress(QStringLiteral("Importing data, line 30")));
        QCOMPARE(m_prompter.texts(), (QStringList{"Are you sure?", "Are you sure?"}));

        // The user cannot close it; the update can.
        splash.close();
        QVERIFY(splash.isVisible());
        splash.finish();
        QVERIFY(!splash.isVisible());
    }
};

// These tests open widgets and so need the QApplication that QTEST_MAIN creates. The .moc include
// below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
