// The main window's menus and the card window reach the printing and update windows.
#include "common/Dialogs.h"
#include "app/MainWindow.h"
#include "common/Settings.h"
#include "card/CardWindow.h"
#include "print/Printing.h"

#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestIntegration : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    QTemporaryDir m_dir;
    QString m_db;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;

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
        bool selectedEnabled = true;
        // The preview window loads (and lets events run) before the dialog opens: wait for it.
        QTimer poll;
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
    }

    void updateMenuHidesTheMainWindowUntilCancel()
    {
        trigger("mnuUpdate");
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
