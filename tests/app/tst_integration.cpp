// The main window's menus and the card window reach the printing and update windows.
#include "app/MainWindow.h"
#include "card/CardWindow.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "print/PrintState.h"
#include "print/Printing.h"

#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

// Each test gets its own settings, prompter and main window from init(), while the database file
// is built once and shared, so a test must not change it.
class TestIntegration : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    QTemporaryDir m_dir;
    QString m_db;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;

    // A failed check in here leaves only this helper, so the calling test runs on to its own
    // checks. For a menu entry that opens a modal dialog, a->trigger() returns only when that
    // dialog has ended.
    void trigger(const char* action)
    {
        auto* a = m_window->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        a->trigger();
    }

private slots:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("Vantori.mdb"));
        QString error;
        QVERIFY2(testsupport::createDatabaseFromData(
                     m_db, testsupport::readFile(testsupport::sourceDir() + QStringLiteral("/data/va-demo.dat")), &error),
                 qPrintable(error));
    }

    void init()
    {
        // The temporary settings must stand before loadSettings() reads them, and the prompter
        // must be in place before the window exists and can ask anything.
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        common::resetProgramValues();
        common::loadSettings();
        m_prompter = ScriptedPrompter();
        common::setAppPrompter(&m_prompter);
        m_window = std::make_unique<MainWindow>();
        m_window->dbConnect(m_db);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The card and preview windows go before the main window. The chooser is dropped because the
    // tests' lambdas hold references to local variables that no longer exist here, and the
    // prompter stays until the window that may use it is gone.
    void cleanup()
    {
        card::CardWindow::closeCardWindow();
        print::closePreview();
        print::setPrinterChooser(nullptr);
        m_window.reset();
        common::setAppPrompter(nullptr);
        m_settings.reset();
    }

    void printMenuOpensTheSelectionWithoutFoundSubstances()
    {
        bool seen = false;
        // Starts as true so that the last check fails if the timer never reached the dialog.
        bool selectedEnabled = true;
        // The preview window loads (and lets events run) before the dialog opens: wait for it.
        QTimer poll;
        // The trigger below blocks in the dialog's own event loop, so only a timer running inside
        // that loop can look at the dialog and press Cancel.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("frmPrintSel"))
                return;
            poll.stop();
            seen = true;
            selectedEnabled = dialog->findChild<QRadioButton*>(QStringLiteral("optSelect_3"))->isEnabled();
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        poll.start(20);
        trigger("mnuFilePrint");
        QVERIFY(seen);
        QVERIFY(!selectedEnabled); // no search yet
    }

    void cardWindowPrintsItsCard()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("card.pdf"));
        // No printer here: the chooser stands in for the print dialog and picks a PDF file.
        print::setPrinterChooser([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QVERIFY(m_window->initCard(1));
        card::CardWindow::showCard(m_window->cardDocument());
        card::CardWindow* window = card::CardWindow::instance();
        QVERIFY(window);
        window->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(testsupport::readFile(pdf).startsWith("%PDF"));
        // The file says whose card it is and what wrote it.
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // The check of the document properties needs an outside tool and is left out on machines
        // that lack it.
        if (!pdfinfo.isEmpty()) {
            QProcess info;
            info.start(pdfinfo, {pdf});
            QVERIFY(info.waitForFinished());
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Title:\\s+.+ \\(UN \\d{4}\\)\\n"))),
                     qPrintable(text));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Creator:\\s+Olmar Vantoris Offline \\d"))),
                     qPrintable(text));
        }
    }

    // Closing the main window while the pages go out stops the run at the next page, as Cancel does,
    // and the window closes once the run has ended.
    void closingTheMainWindowStopsPrinting()
    {
        // The test closes its last visible window on purpose. With Qt's default that would also
        // ask the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        const QString pdf = m_dir.filePath(QStringLiteral("closing.pdf"));
        // Known bytes already in the target file, so that a stopped run can be shown to leave them
        // as they were.
        const QByteArray earlier("%PDF-1.4 an earlier printout\n");
        QVERIFY(testsupport::writeFile(pdf, earlier));
        print::setPrinterChooser([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QStringList pageLines;
        bool closeRefused = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("frmPrintSel")) {
                // Every card of every substance: many pages.
                modal->findChild<QRadioButton*>(QStringLiteral("optSelect_2"))->click();
                modal->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
                // The timer keeps running after OK, because the next ticks have to watch the
                // progress window.
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("dlgPrinting") || !w->isVisible())
                    continue;
                const QString line = w->findChild<QLabel*>(QStringLiteral("lblPage"))->text();
                // The timer sees the same label text many times over. Only a changed line is kept,
                // so the list has one entry for each page seen.
                if (!line.isEmpty() && (pageLines.isEmpty() || pageLines.last() != line))
                    pageLines.append(line);
                if (line.startsWith(QLatin1String("Now printing Page 2 of")) && !closeRefused) {
                    // close() returns false when the window declines to close. That sets the flag,
                    // and the flag keeps later ticks from calling close() again.
                    closeRefused = !m_window->close();
                }
            }
        });
        // An interval of zero fires whenever the event loop has nothing else waiting, which gives
        // the best chance of seeing each page's line.
        poll.start(0);
        trigger("mnuFilePrint");
        poll.stop();
        QVERIFY(closeRefused); // the close waited for the run
        QVERIFY(!pageLines.isEmpty());
        // The number after the last space is the page count: "Now printing Page 1 of 40" gives 40.
        const int pages = pageLines.first().section(QLatin1Char(' '), -1).toInt();
        // With three pages or fewer, a stop at page 2 would hardly differ from a run that finished
        // by itself.
        QVERIFY2(pages > 3, qPrintable(pageLines.first()));
        QCOMPARE(pageLines.last(), QStringLiteral("Now printing Page 2 of %1").arg(pages));
        QVERIFY(!print::printRunActive());
        // The window disappears through the event loop after the run has ended, so the check has
        // to wait for it.
        QTRY_VERIFY(!m_window->isVisible());
        // Nothing written over the earlier file, and no message on the way out.
        QCOMPARE(testsupport::readFile(pdf), earlier);
        QVERIFY(m_prompter.texts().isEmpty());
        QApplication::setQuitOnLastWindowClosed(true);
    }

    void updateMenuHidesTheMainWindowUntilCancel()
    {
        trigger("mnuUpdate");
        // Unlike the print selection, the update window is still open when trigger() returns, so
        // it can be looked up among the top-level windows without a timer.
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmUpdate") && w->isVisible())
                dialog = w;
        }
        QVERIFY(dialog);
        QVERIFY(!m_window->isVisible());
        dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        QTRY_VERIFY(m_window->isVisible());
    }
};

QTEST_MAIN(TestIntegration)
#include "tst_integration.moc"
