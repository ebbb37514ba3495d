#include "PrintFixture.h"
#include "common/Dialogs.h"
#include "print/PageView.h"
#include "print/PreviewWindow.h"
#include "print/PrintDocument.h"
#include "print/PrintSelection.h"
#include "print/PrintState.h"
#include "print/Printing.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <QAction>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace printfixture;

namespace {

// Stands in for the print dialog: counts the times it is asked and picks the PDF file `pdf`.
print::PrinterChooser choosePdf(const QString& pdf, int* asked)
{
    return [pdf, asked](QPrinter& printer, QWidget*) {
        ++*asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
}

QWidget* findTopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

} // namespace

class TestPrintWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void selectionEnablingRules_data();
    void selectionEnablingRules();
    void selectionButtons();
    void previewShowsTheNewDocument();
    void previewPageControlsInEveryZoom();
    void cancelInProgressWindowShowsNothing();
    void failedRunSaysWhy();
    void secondRunIsRefusedWhileOneIsUnderWay();
    void closeBoxHidesPreviewAndShowsMainWindow();
    void printingWithoutPrinterAsksForOne();
    void emptyRunSaysSoAndShowsNoPreview();
    void selectionKeepsItsDesignedSize();
    void printingShowsItsStatusAndStopsAfterThePage_data();
    void printingShowsItsStatusAndStopsAfterThePage();
    void previewSetupKeepsThePreviewAndLaysItOutAgain();

private:
    print::PrintJob listJob();
    testsupport::TemporarySettings m_settings;
    QTemporaryDir m_dir;
    db::Connection m_db;
    QWidget m_main;
    ScriptedPrompter m_prompter;
};

void TestPrintWindows::initTestCase()
{
    QVERIFY(openNew(m_db, m_dir.filePath(QStringLiteral("w.db"))));
    QVERIFY(addLanguage(m_db, 1, QStringLiteral("English")));
    QVERIFY(m_db.exec(QStringLiteral("BEGIN")));
    for (int i = 1; i <= 120; ++i) {
        QVERIFY(addTitle(m_db, i, 1, QStringLiteral("Substance %1").arg(i)));
        QVERIFY(addSubstance(m_db, {i, i, 1000 + i, "33", "3", "3-01", i % 2 ? -1 : 0}));
    }
    QVERIFY(m_db.exec(QStringLiteral("COMMIT")));
    m_main.setObjectName(QStringLiteral("frmMain"));
    m_main.resize(400, 300);
    m_main.show();
}

void TestPrintWindows::init()
{
    print::setPrintCancelled(false);
    print::setPrinterChooser(nullptr);
    m_prompter.shown.clear();
    common::setAppPrompter(&m_prompter);
}

void TestPrintWindows::cleanupTestCase()
{
    print::closePreview();
    QVERIFY(!print::previewLoaded());
}

print::PrintJob TestPrintWindows::listJob()
{
    print::PrintJob job;
    job.connection = &m_db;
    job.languageCode = 1;
    job.choice = print::PrintChoice::SubstanceList;
    return job;
}

void TestPrintWindows::selectionEnablingRules_data()
{
    QTest::addColumn<bool>("selectionExists");
    QTest::newRow("no search rows") << false;
    QTest::newRow("search rows") << true;
}

void TestPrintWindows::selectionEnablingRules()
{
    QFETCH(bool, selectionExists);
    print::PrintSelection dialog(selectionExists);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Selection"));
    auto* select3 = dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_3"));
    auto* select4 = dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_4"));
    auto* frame2 = dialog.findChild<QGroupBox*>(QStringLiteral("Frame2"));
    auto* byName = dialog.findChild<QRadioButton*>(QStringLiteral("optOrder_1"));
    QVERIFY(select3 && select4 && frame2 && byName);
    QCOMPARE(select3->isEnabled(), selectionExists);
    QCOMPARE(select4->isEnabled(), selectionExists);
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_0"))->isChecked());
    QCOMPARE(dialog.choice(), print::PrintChoice::SubstanceList);
    QCOMPARE(dialog.order(), 0);

    byName->click();
    // The choices printed by card code grey out the order; the others bring it back as it was.
    for (int i : {1, 2, 3, 0, 4}) {
        auto* option = dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_%1").arg(i));
        if (!option->isEnabled())
            continue;
        option->click();
        QCOMPARE(dialog.choice(), print::PrintChoice(i));
        QCOMPARE(frame2->isEnabled(), i % 2 == 0);
        QCOMPARE(byName->isEnabled(), i % 2 == 0);
        QVERIFY(byName->isChecked());
        QCOMPARE(dialog.order(), 1);
    }
}

void TestPrintWindows::selectionButtons()
{
    struct Case {
        QString button;
        bool started;
        bool preview;
    };
    for (const Case& c : {Case{"OKButton", true, false}, Case{"cmdPreview", true, true},
                          Case{"CancelButton", false, false}}) {
        print::PrintSelection dialog(true);
        bool started = false, preview = false, visibleAtStart = true;
        print::PrintChoice choice = print::PrintChoice::SubstanceList;
        int order = -1;
        dialog.startRun = [&](print::PrintChoice ch, int o, bool p) {
            started = true;
            choice = ch;
            order = o;
            preview = p;
            visibleAtStart = dialog.isVisible();
        };
        dialog.show();
        dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_4"))->click();
        dialog.findChild<QRadioButton*>(QStringLiteral("optOrder_1"))->click();
        dialog.findChild<QPushButton*>(c.button)->click();
        QCOMPARE(started, c.started);
        QVERIFY(!dialog.isVisible());
        if (c.started) {
            QCOMPARE(choice, print::PrintChoice::SelectedSubstanceCards);
            QCOMPARE(order, 1);
            QCOMPARE(preview, c.preview);
            QVERIFY(!visibleAtStart);
        }
    }
    // Esc cancels; Setup leaves the dialog open.
    print::PrintSelection dialog(false);
    bool setupCalled = false;
    dialog.setup = [&] { setupCalled = true; };
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("cmdSetup"))->click();
    QVERIFY(setupCalled);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPrintWindows::previewShowsTheNewDocument()
{
    print::preparePreview(&m_main);
    QVERIFY(print::previewLoaded());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!print::previewWindow()->isVisible());

    for (int run = 0; run < 2; ++run) {
        print::PrintJob job = listJob();
        job.order = run;
        print::printOut(job, true, &m_main);
        print::PreviewWindow* preview = print::previewWindow();
        QVERIFY(preview);
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Olmar Vantoris Offline - Print Preview"));
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QVERIFY(print::sharedDocument().isComplete());
        QCOMPARE(preview->pageView()->pageCount(), print::sharedDocument().pageCount());
        QVERIFY(preview->pageView()->pageCount() > 1);
        QVERIFY(!findTopLevel(QStringLiteral("frmPrn")) || !findTopLevel(QStringLiteral("frmPrn"))->isVisible());
        // Opening the print selection (or set-up, or the card's Print) hides the preview again.
        print::preparePreview(&m_main);
        QVERIFY(!preview->isVisible());
        QCOMPARE(print::previewWindow(), preview);
    }
}

void TestPrintWindows::previewPageControlsInEveryZoom()
{
    print::printOut(listJob(), true, &m_main);
    print::PreviewWindow* preview = print::previewWindow();
    QTRY_VERIFY(preview->isVisible());
    print::PageView* view = preview->pageView();
    auto* spin = preview->findChild<QSpinBox*>(QStringLiteral("spnPage"));
    const auto trigger = [&](const char* name) { preview->findChild<QAction*>(QLatin1String(name))->trigger(); };
    const int pages = view->pageCount();
    QVERIFY(pages > 2);
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPageCount"))->text(), QStringLiteral(" of %1 ").arg(pages));

    for (const char* zoom : {"actWholePage", "actPageWidth", "actTwoPages", "actThumbnail"}) {
        trigger(zoom);
        trigger("actFirstPage");
        QCOMPARE(spin->value(), 1);
        trigger("actNextPage");
        QCOMPARE(view->currentPage(), 2);
        QCOMPARE(spin->value(), 2);
        trigger("actLastPage");
        QCOMPARE(spin->value(), pages);
        trigger("actPreviousPage");
        QCOMPARE(view->currentPage(), pages - 1);
        spin->setValue(2);
        QCOMPARE(view->currentPage(), 2);
        // The controls follow the view when it is scrolled (the thumbnails of a few pages all show).
        view->setCurrentPage(pages);
        const bool scrolls = view->verticalScrollBar()->maximum() > 0;
        view->verticalScrollBar()->setValue(0);
        QCOMPARE(spin->value(), scrolls ? 1 : pages);
    }
    // The next document opens at its first page.
    trigger("actLastPage");
    print::printOut(listJob(), true, &m_main);
    QCOMPARE(spin->value(), 1);
    QCOMPARE(view->currentPage(), 1);
}

void TestPrintWindows::cancelInProgressWindowShowsNothing()
{
    print::preparePreview(&m_main);
    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        auto* progress = qobject_cast<QDialog*>(findTopLevel(QStringLiteral("frmPrn")));
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Vantoris"));
        seen.append(progress->findChild<QLabel*>(QStringLiteral("Label1"))->text());
        progress->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        QVERIFY(!progress->isVisible());
    });
    print::printOut(listJob(), true, &m_main);
    QCOMPARE(seen, QStringList{"Preparing..."});
    QVERIFY(print::printCancelled());
    QVERIFY(!print::sharedDocument().isComplete());
    QVERIFY(!print::previewWindow()->isVisible());
    QVERIFY(!print::printRunActive());
}

void TestPrintWindows::failedRunSaysWhy()
{
    ScriptedPrompter prompter;
    common::setAppPrompter(&prompter);
    auto restore = qScopeGuard([] { common::setAppPrompter(nullptr); });
    print::preparePreview(&m_main);
    db::Connection closed;
    print::PrintJob job = listJob();
    job.connection = &closed;
    print::printOut(job, true, &m_main);
    QVERIFY(print::printCancelled());
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.texts().first().startsWith(QStringLiteral("The printout stopped: The database could not be read: ")),
             qPrintable(prompter.texts().first()));
    QCOMPARE(prompter.shown.first().icon, common::MessageIcon::Exclamation);
    QVERIFY(!print::previewWindow()->isVisible());
    QVERIFY(!print::printRunActive());
}

void TestPrintWindows::secondRunIsRefusedWhileOneIsUnderWay()
{
    print::preparePreview(&m_main);
    int progressWindows = 0;
    bool activeDuringRun = false;
    QTimer::singleShot(0, this, [&] {
        activeDuringRun = print::printRunActive();
        // A second run asked for during the first one does not start.
        print::printOut(listJob(), false, &m_main);
        for (QWidget* w : QApplication::topLevelWidgets())
            progressWindows += w->objectName() == QLatin1String("frmPrn") && w->isVisible();
        QTextDocument card;
        QVERIFY(!print::printCardDocument(card, &m_main));
    });
    print::printOut(listJob(), true, &m_main);
    QVERIFY(activeDuringRun);
    QCOMPARE(progressWindows, 1);
    QVERIFY(print::previewWindow()->isVisible());
    QVERIFY(!print::printRunActive());
}

void TestPrintWindows::closeBoxHidesPreviewAndShowsMainWindow()
{
    print::printOut(listJob(), true, &m_main);
    print::PreviewWindow* preview = print::previewWindow();
    QTRY_VERIFY(preview->isVisible());
    m_main.hide();
    QVERIFY(preview->windowHandle());
    // Closing the native window is what the close box does.
    preview->windowHandle()->close();
    QVERIFY(!preview->isVisible());
    QCOMPARE(print::previewWindow(), preview);
    QVERIFY(print::previewLoaded());
    QVERIFY(m_main.isVisible());
    // The program's own close unloads it; the next use loads it again.
    print::closePreview();
    QVERIFY(!print::previewLoaded());
    QVERIFY(!print::previewWindow());
    print::preparePreview(&m_main);
    QVERIFY(print::previewLoaded());
    QVERIFY(print::previewWindow()->windowState() & Qt::WindowMaximized);
}

void TestPrintWindows::printingWithoutPrinterAsksForOne()
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer installed");
    const QString pdf = m_dir.filePath(QStringLiteral("chosen.pdf"));
    int asked = 0;
    print::setPrinterChooser(choosePdf(pdf, &asked));
    QTextDocument card;
    QTextCursor(&card).insertText(QStringLiteral("Card to print"));
    QVERIFY(print::printCardDocument(card, &m_main));
    QCOMPARE(asked, 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(!print::previewWindow()->isVisible());

    // Declining the dialog prints nothing.
    print::setPrinterChooser([&](QPrinter&, QWidget*) {
        ++asked;
        return false;
    });
    QVERIFY(!print::printCardDocument(card, &m_main));
    QCOMPARE(asked, 2);
}

void TestPrintWindows::selectionKeepsItsDesignedSize()
{
    print::PrintSelection dialog(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 354 x 235 at 96 dpi, grown only where the font needs it.
    QVERIFY(dialog.width() >= 354 && dialog.height() >= 235);
    QVERIFY(dialog.width() <= 354 + 120 && dialog.height() <= 235 + 80);
    const QRect inside = dialog.rect();
    QList<QRect> placed;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!qobject_cast<QRadioButton*>(w) && !qobject_cast<QPushButton*>(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(r), qPrintable(w->objectName()));
        // Every text fits its control.
        QVERIFY2(w->width() >= w->sizeHint().width() || qobject_cast<QGroupBox*>(w), qPrintable(w->objectName()));
        if (!qobject_cast<QGroupBox*>(w)) {
            for (const QRect& other : std::as_const(placed))
                QVERIFY2(!other.intersects(r), qPrintable(w->objectName()));
            placed.append(r);
        }
    }
    QCOMPARE(placed.size(), 11);
}

void TestPrintWindows::emptyRunSaysSoAndShowsNoPreview()
{
    print::preparePreview(&m_main);
    print::PrintJob job = listJob();
    job.languageCode = 99; // no names in this language: nothing to list
    print::printOut(job, true, &m_main);
    QCOMPARE(m_prompter.texts(), QStringList{"Nothing to print."});
    QVERIFY(!print::previewWindow()->isVisible());
    // Print from an empty document says the same and sends nothing.
    QVERIFY(!print::sendToPrinter(&m_main));
    QCOMPARE(m_prompter.texts(), (QStringList{"Nothing to print.", "Nothing to print."}));
}

void TestPrintWindows::printingShowsItsStatusAndStopsAfterThePage_data()
{
    QTest::addColumn<int>("cancelOnPage"); // 0: never
    QTest::newRow("all pages") << 0;
    QTest::newRow("cancel on page 2") << 2;
}

void TestPrintWindows::printingShowsItsStatusAndStopsAfterThePage()
{
    QFETCH(int, cancelOnPage);
    const QString pdf = m_dir.filePath(QStringLiteral("status.pdf"));
    QFile::remove(pdf);
    int asked = 0;
    // The print dialog comes first, also from the preview.
    print::setPrinterChooser(choosePdf(pdf, &asked));
    print::printOut(listJob(), true, &m_main);
    QTRY_VERIFY(print::previewWindow()->isVisible());
    const int pages = print::sharedDocument().pageCount();
    QVERIFY(pages >= 3);

    QStringList pageLines;
    QString caption;
    QString device;
    bool activeWhilePrinting = false;
    // Each page gives the event loop a turn: the status window is watched from a timer.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* status = qobject_cast<QDialog*>(findTopLevel(QStringLiteral("dlgPrinting")));
        if (!status || !status->isVisible())
            return;
        caption = status->windowTitle();
        device = status->findChild<QLabel*>(QStringLiteral("lblDevice"))->text();
        const QString line = status->findChild<QLabel*>(QStringLiteral("lblPage"))->text();
        if (!line.isEmpty() && (pageLines.isEmpty() || pageLines.last() != line))
            pageLines.append(line);
        activeWhilePrinting = activeWhilePrinting || print::printRunActive();
        if (cancelOnPage > 0 && line == QStringLiteral("Now printing Page %1 of %2").arg(cancelOnPage).arg(pages))
            status->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    watch.start(0);
    print::previewWindow()->findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
    watch.stop();

    QCOMPARE(asked, 1);
    QCOMPARE(caption, QStringLiteral("Printing..."));
    QCOMPARE(device, QStringLiteral("on the PDF file on status.pdf"));
    QVERIFY(activeWhilePrinting);
    QVERIFY(!print::printRunActive());
    QCOMPARE(pageLines.first(), QStringLiteral("Now printing Page 1 of %1").arg(pages));
    const int printedPages = cancelOnPage > 0 ? cancelOnPage - 1 : pages;
    QCOMPARE(pageLines.last(), QStringLiteral("Now printing Page %1 of %2").arg(cancelOnPage > 0 ? cancelOnPage : pages).arg(pages));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(printedPages))),
                 qPrintable(text));
    }
    // The preview stays where it was.
    QVERIFY(print::previewWindow()->isVisible());
}

void TestPrintWindows::previewSetupKeepsThePreviewAndLaysItOutAgain()
{
    QPrinter& printer = print::sharedPrinter();
    const QPageLayout before = printer.pageLayout();
    // The session starts with margins of at least 15 mm on the printer's own paper.
    const QMarginsF margins = before.margins(QPageLayout::Millimeter);
    QVERIFY(margins.left() >= 15 && margins.top() >= 15 && margins.right() >= 15 && margins.bottom() >= 15);

    print::PrintJob job = listJob();
    print::printOut(job, true, &m_main);
    print::PreviewWindow* preview = print::previewWindow();
    QTRY_VERIFY(preview->isVisible());
    const int portraitPages = print::sharedDocument().pageCount();

    bool setupShown = false;
    QTimer::singleShot(0, this, [&] {
        auto* setup = qobject_cast<QDialog*>(findTopLevel(QStringLiteral("dlgPrintSetup")));
        QVERIFY(setup);
        setupShown = true;
        // What the page set-up dialog does when the user picks landscape.
        QVERIFY(preview->isVisible());
        QPageLayout landscape = printer.pageLayout();
        landscape.setOrientation(QPageLayout::Landscape);
        printer.setPageLayout(landscape);
        setup->accept();
    });
    preview->findChild<QAction*>(QStringLiteral("actSetup"))->trigger();
    QVERIFY(setupShown);
    QVERIFY(preview->isVisible());
    QCOMPARE(print::sharedDocument().pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(print::sharedDocument().pageCount() > portraitPages);
    QCOMPARE(preview->pageView()->pageCount(), print::sharedDocument().pageCount());
    // The choice is kept for the next run of the session.
    print::printOut(job, true, &m_main);
    QCOMPARE(print::sharedDocument().pageLayout().orientation(), QPageLayout::Landscape);
    printer.setPageLayout(before);
}

QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
