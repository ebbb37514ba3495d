#include "update/SplashWindow.h"
#include "update/UpdateDialog.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/ProductInfo.h"
#include "db/Connection.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"
#include "update/UpdateWorkflow.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace update;

namespace {

QByteArray dataFileText()
{
    QByteArray text = "#VANTORIS|1.00\n#DATE|01-07-2005\n#LANGUAGES\n1|English|1\n#SENTENCES\n";
    for (int i = 0; i < 25; ++i)
        text += QStringLiteral("A%1|x|1|Sentence %1\n").arg(i).toLatin1();
    return text;
}

bool makeOldDatabase(const QString& path)
{
    db::Connection c;
    return testsupport::createEmptyDatabase(path) && c.open(path)
        && c.exec(QStringLiteral("insert into Sentences values ('ddd', 0, '01-02-2004')"));
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, testsupport::readFile(QDir(folder).filePath(name)));
    return files;
}

} // namespace

// Receives the addresses the links hand to the system.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestUpdateDialog : public QObject
{
    Q_OBJECT

    testsupport::TemporarySettings m_settings;
    ScriptedPrompter m_prompter;
    QTemporaryDir m_dir;
    QWidget* m_main = nullptr;
    QStringList m_connects;
    int m_othersClosed = 0;
    QDate m_databaseDate;

    UpdateEnvironment environment()
    {
        UpdateEnvironment env;
        env.mainWindow = m_main;
        env.folder = m_dir.path();
        env.connectDatabase = [this](const QString& path) {
            m_connects << QFileInfo(path).fileName();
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

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QTest::mouseClick(download, Qt::LeftButton);
        QTest::mouseClick(site, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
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
        dialog.setOption(QFileDialog::DontUseNativeDialog);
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
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QPointer<UpdateDialog> dialog = showUpdateDialog(environment());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (how == 0)
            QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_main->isVisible());
        QCOMPARE(snapshot(m_dir.path()), before);
        QVERIFY(m_connects.isEmpty());
        QVERIFY(m_prompter.shown.isEmpty());
        QCOMPARE(lastClosed.count(), 0);
    }

    void continueUpdatesAndReportsTheDate()
    {
        const QString dataFile = m_dir.filePath(QStringLiteral("va2005.dat"));
        QVERIFY(testsupport::writeFile(dataFile, dataFileText()));
        const QString currentDir = QDir::currentPath();
        common::FileDialog::setNextFileName(dataFile);
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QPointer<UpdateDialog> dialog = showUpdateDialog(environment());
        QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
        QTRY_VERIFY(!m_prompter.shown.isEmpty());
        QTRY_VERIFY(m_main->isVisible());
        QVERIFY(dialog.isNull());
        QCOMPARE(m_prompter.texts(),
                 QStringList{"Database updated succesfully!\r\nNew database date: " + common::formatShortDate(QDate(2005, 7, 1))});
        QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::None);
        QCOMPARE(m_connects, (QStringList{"Vantori.000", "Vantori.mdb"}));
        QCOMPARE(m_othersClosed, 1);
        QCOMPARE(QDir::currentPath(), currentDir);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Vantori.tmp"))));
        QCOMPARE(lastClosed.count(), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("frmSplash") || !w->isVisible());
    }

    // Stop pressed in the progress window and confirmed: no message, main window back, database as before.
    void stopInTheProgressWindow()
    {
        const auto before = snapshot(m_dir.path());
        m_prompter.answers = {true};
        QTimer clicker;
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

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
