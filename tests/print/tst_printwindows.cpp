/*
 * Drives the print windows inside the test process: the selection dialog, the progress window, the
 * preview, the status window and the set-up dialog, over a database of 120 substances. Runs and
 * dialogs block their caller while they handle events, so a test that must act in the middle of
 * one starts a timer first and does its clicks from there. A chooser function takes the place of
 * the print dialog and sends the output to a PDF file. The preview, the document and the printer
 * behind the print:: functions are shared by the tests; init() resets the cancel flag, the chooser
 * and the prompter before each, and tests that change the shared printer put it back.
 */
#include "PrintFixture.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "print/PageSetup.h"
#include "print/PageView.h"
#include "print/PreviewWindow.h"
#include "print/PrintDocument.h"
#include "print/PrintSelection.h"
#include "print/PrintSetupDialog.h"
#include "print/PrintState.h"
#include "print/Printing.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

using namespace printfixture;

namespace {

// Stands in for the print dialog: counts the times it is asked and picks the PDF file `pdf`.
print::PrinterChooser choosePdf(const QString& pdf, int* asked)
{
    // The file name is copied into the chooser but the counter is reached through a pointer, so
    // the counter must live as long as the chooser is in use. init() drops the chooser before the
    // next test starts.
    return [pdf, asked](QPrinter& printer, QWidget*) {
        ++*asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
}

// The text of each page of `pdf` (pdftotext, reading order); empty without poppler's tools.
QStringList pdfPageTexts(const QString& pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The empty list tells pageRangesAndOrder() that the tool is missing, so that it can skip the
    // comparison of texts.
    if (pdftotext.isEmpty())
        return {};
    QProcess p;
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // "A\fB\f" splits into three pieces; dropping the empty third leaves one entry per page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfInfo(const QString& pdf)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // An empty answer lets the caller leave out the checks on the document's properties instead of
    // failing them.
    if (pdfinfo.isEmpty())
        return {};
    QProcess p;
    p.start(pdfinfo, {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QWidget* findTopLevel(const QString& name)
{
    // Hidden windows are in this list as well, so callers that care about what is on screen also
    // ask isVisible(). The result is null when no window has the name, and the first match when
    // several do.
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
    void pageRangesAndOrder_data();
    void pageRangesAndOrder();
    void printDialogOffersTheDocumentsPages();
    void previewClosesWithItsButtonAndEsc();
    void printSetupKeepsTheMarginsAndTheFooter();

private:
    print::PrintJob listJob();
    testsupport::TemporarySettings m_settings;
    // Declared before m_db, so it is destroyed after it: the database object is gone by the time
    // the folder with its file is deleted.
    QTemporaryDir m_dir;
    db::Connection m_db;
    // Plays the main window: the parent handed to the print functions, and the window that must
    // come back when the preview is closed.
    QWidget m_main;
    // Collects the messages the program would show, so that tests can compare their texts and no
    // message box waits for a user.
    ScriptedPrompter m_prompter;
};

// Fills the database that all the tests read. A test that needs other circumstances changes its
// PrintJob and leaves the data alone.
void TestPrintWindows::initTestCase()
{
    QVERIFY(openNew(m_db, m_dir.filePath(QStringLiteral("w.db"))));
    QVERIFY(addLanguage(m_db, 1, QStringLiteral("English")));
    // One transaction around the whole loop, so that the rows are not committed one by one.
    QVERIFY(m_db.exec(QStringLiteral("BEGIN")));
    // 120 names are enough for a list of at least three pages, which several tests below check for
    // before they go on.
    for (int i = 1; i <= 120; ++i) {
        QVERIFY(addTitle(m_db, i, 1, QStringLiteral("Substance %1").arg(i)));
        // The numbers run from 1001 for the first substance to 1120 for the last, so each has four
        // digits and no two are alike. The last value is -1 for odd i and 0 for even i.
        QVERIFY(addSubstance(m_db, {i, i, 1000 + i, "33", "3", "3-01", i % 2 ? -1 : 0}));
    }
    QVERIFY(m_db.exec(QStringLiteral("COMMIT")));
    m_main.setObjectName(QStringLiteral("frmMain"));
    m_main.resize(400, 300);
    // Must be visible from the start, since tests hide it and then check that closing the preview
    // shows it again.
    m_main.show();
}

// Runs before each test and before each row of a data table.
void TestPrintWindows::init()
{
    // The tests that cancel a run leave this flag set.
    print::setPrintCancelled(false);
    // The previous chooser may refer to local variables of a test that has returned, so it must
    // not be called again.
    print::setPrinterChooser(nullptr);
    m_prompter.shown.clear();
    // Set again each time because failedRunSaysWhy() leaves no prompter behind when it ends.
    common::setAppPrompter(&m_prompter);
}

void TestPrintWindows::cleanupTestCase()
{
    // The preview is kept from test to test, so it is unloaded here, while the application object
    // still exists.
    print::closePreview();
    QVERIFY(!print::previewLoaded());
}

// The job points at m_db and does not own it. Tests take this as a base and change the order, the
// language or the connection. Language 1 is the only one that has names here.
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
    // Choices 3 and 4 print the result of a search, so they can be picked only when there is one.
    QCOMPARE(select3->isEnabled(), selectionExists);
    QCOMPARE(select4->isEnabled(), selectionExists);
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_0"))->isChecked());
    QCOMPARE(dialog.choice(), print::PrintChoice::SubstanceList);
    QCOMPARE(dialog.order(), 0);

    // Choosing the order first gives the loop something to lose: the option must still be checked
    // after the frame has been greyed out and enabled again.
    byName->click();
    // The choices printed by card code grey out the order; the others bring it back as it was.
    for (int i : {1, 2, 3, 0, 4}) {
        auto* option = dialog.findChild<QRadioButton*>(QStringLiteral("optSelect_%1").arg(i));
        // Without search rows this leaves choices 1, 2 and 0. A click on a disabled option would
        // change nothing and fail the next check.
        if (!option->isEnabled())
            continue;
        option->click();
        QCOMPARE(dialog.choice(), print::PrintChoice(i));
        // The even choices 0, 2 and 4 can be ordered, the odd ones 1 and 3 can't. The sequence 1,
        // 2, 3, 0, 4 therefore turns the frame off, on, off, on, and leaves it on.
        QCOMPARE(frame2->isEnabled(), i % 2 == 0);
        QCOMPARE(byName->isEnabled(), i % 2 == 0);
        QVERIFY(byName->isChecked());
        // The order stays 1 even while its frame is greyed out, so callers can't tell from order()
        // alone whether it applies.
        QCOMPARE(dialog.order(), 1);
    }
}

void TestPrintWindows::selectionButtons()
{
    // The button to press, whether it starts a run, and whether that run is meant for the preview.
    struct Case {
        QString button;
        bool started;
        bool preview;
    };
    for (const Case& c : {Case{"OKButton", true, false}, Case{"cmdPreview", true, true},
                          Case{"CancelButton", false, false}}) {
        // Built with search rows, since choice 4 is clicked below and would be disabled otherwise.
        print::PrintSelection dialog(true);
        // visibleAtStart begins as true so that the later check passes only if the callback really
        // ran and found the dialog already hidden.
        bool started = false, preview = false, visibleAtStart = true;
        print::PrintChoice choice = print::PrintChoice::SubstanceList;
        // -1 is no order the dialog offers, so a callback that was given none would show.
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
    // Set-up is handed in as a function, so the test needs no real set-up dialog. It must return
    // to a dialog that is still open, unlike the other three buttons.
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
    // Loads the preview without showing it. The cursor check makes sure that no waiting cursor is
    // left behind after loading.
    print::preparePreview(&m_main);
    QVERIFY(print::previewLoaded());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!print::previewWindow()->isVisible());

    // The two runs use order 0 and then order 1. The second must show its document in the window
    // that the first one used, which the last comparison in the loop checks.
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
        // The view has to show the shared document in full, so both must give the same number of
        // pages.
        QCOMPARE(preview->pageView()->pageCount(), print::sharedDocument().pageCount());
        QVERIFY(preview->pageView()->pageCount() > 1);
        // The progress window may be deleted or merely hidden after a run, and either will do.
        QVERIFY(!findTopLevel(QStringLiteral("frmPrn")) || !findTopLevel(QStringLiteral("frmPrn"))->isVisible());
        // Opening the print selection (or set-up, or the card's Print) hides the preview again.
        print::preparePreview(&m_main);
        QVERIFY(!preview->isVisible());
        QCOMPARE(print::previewWindow(), preview);
    }
}

// Moves through the document by tool bar action, by page number and by scrolling, and checks after
// each step that the number box and the view agree. This is repeated in the four zooms because
// they arrange the pages differently.
void TestPrintWindows::previewPageControlsInEveryZoom()
{
    print::printOut(listJob(), true, &m_main);
    print::PreviewWindow* preview = print::previewWindow();
    QTRY_VERIFY(preview->isVisible());
    print::PageView* view = preview->pageView();
    auto* spin = preview->findChild<QSpinBox*>(QStringLiteral("spnPage"));
    const auto trigger = [&](const char* name) { preview->findChild<QAction*>(QLatin1String(name))->trigger(); };
    const int pages = view->pageCount();
    // With three pages or more, the second page is neither the first nor the last, so "next" can't
    // be mistaken for "last" nor "previous" for "first".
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
        // The other direction: a number typed into the box has to move the view.
        spin->setValue(2);
        QCOMPARE(view->currentPage(), 2);
        // The controls follow the view when it is scrolled (the thumbnails of a few pages all show).
        view->setCurrentPage(pages);
        // A maximum of 0 means that everything fits. Setting the bar to 0 then changes nothing and
        // the box keeps the last page; where the view does scroll, the box has to go back to 1.
        const bool scrolls = view->verticalScrollBar()->maximum() > 0;
        view->verticalScrollBar()->setValue(0);
        QCOMPARE(spin->value(), scrolls ? 1 : pages);
    }
    // The next document opens at its first page.
    trigger("actLastPage");
    print::printOut(listJob(), true, &m_main);
    // The zoom is still the thumbnail one from the loop and the view was on the last page, so page
    // 1 can only come from the new document.
    QCOMPARE(spin->value(), 1);
    QCOMPARE(view->currentPage(), 1);
}

void TestPrintWindows::cancelInProgressWindowShowsNothing()
{
    print::preparePreview(&m_main);
    QStringList seen;
    // Queued before printOut(), which doesn't return until the run is over. The click therefore
    // happens while the run handles events, when the progress window is on screen.
    QTimer::singleShot(0, this, [&] {
        auto* progress = qobject_cast<QDialog*>(findTopLevel(QStringLiteral("frmPrn")));
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Vantoris"));
        seen.append(progress->findChild<QLabel*>(QStringLiteral("Label1"))->text());
        progress->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        QVERIFY(!progress->isVisible());
    });
    print::printOut(listJob(), true, &m_main);
    // Also proves that the callback ran: had the progress window not been found, the list would be
    // empty.
    QCOMPARE(seen, QStringList{"Preparing..."});
    QVERIFY(print::printCancelled());
    // A cancelled run must not leave a document that passes for a finished one, since preview and
    // printing both use the shared document.
    QVERIFY(!print::sharedDocument().isComplete());
    QVERIFY(!print::previewWindow()->isVisible());
    QVERIFY(!print::printRunActive());
}

void TestPrintWindows::failedRunSaysWhy()
{
    // A prompter of its own, so that just the message of this run is counted.
    ScriptedPrompter prompter;
    common::setAppPrompter(&prompter);
    // The guard also runs when a check returns early, so the program never keeps a pointer to the
    // local prompter after it is gone.
    auto restore = qScopeGuard([] { common::setAppPrompter(nullptr); });
    print::preparePreview(&m_main);
    // Never opened, so the first attempt to read from it fails.
    db::Connection closed;
    print::PrintJob job = listJob();
    job.connection = &closed;
    print::printOut(job, true, &m_main);
    QVERIFY(print::printCancelled());
    QCOMPARE(prompter.texts().size(), 1);
    // Only the beginning is compared, because the reason given by the database follows it.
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
    // Started from inside the first run's event handling, as a second click by the user would be.
    QTimer::singleShot(0, this, [&] {
        activeDuringRun = print::printRunActive();
        // A second run asked for during the first one does not start.
        print::printOut(listJob(), false, &m_main);
        // A second run that did start would bring a second visible frmPrn. Each window adds 0 or
        // 1, so the sum counts them.
        for (QWidget* w : QApplication::topLevelWidgets())
            progressWindows += w->objectName() == QLatin1String("frmPrn") && w->isVisible();
        QTextDocument card;
        // Printing a single card is refused by the same rule, although it builds no list.
        QVERIFY(!print::printCardDocument(card, &m_main));
    });
    print::printOut(listJob(), true, &m_main);
    QVERIFY(activeDuringRun);
    QCOMPARE(progressWindows, 1);
    // The refused requests must not disturb the first run, which still ends with its preview.
    QVERIFY(print::previewWindow()->isVisible());
    QVERIFY(!print::printRunActive());
}

void TestPrintWindows::closeBoxHidesPreviewAndShowsMainWindow()
{
    print::printOut(listJob(), true, &m_main);
    print::PreviewWindow* preview = print::previewWindow();
    QTRY_VERIFY(preview->isVisible());
    // Hidden by hand, so that finding it visible afterwards can only be the work of the close box.
    m_main.hide();
    // A widget has no window handle before its native window exists, and the close below goes
    // through that handle.
    QVERIFY(preview->windowHandle());
    // Closing the native window is what the close box does.
    preview->windowHandle()->close();
    QVERIFY(!preview->isVisible());
    // The close box only hides the window: the pointer is unchanged and the next document is shown
    // in the same one.
    QCOMPARE(print::previewWindow(), preview);
    QVERIFY(print::previewLoaded());
    QVERIFY(m_main.isVisible());
    // The program's own close unloads it; the next use loads it again.
    print::closePreview();
    QVERIFY(!print::previewLoaded());
    QVERIFY(!print::previewWindow());
    print::preparePreview(&m_main);
    QVERIFY(print::previewLoaded());
    // The reloaded preview has to be set to maximized before it is first shown.
    QVERIFY(print::previewWindow()->windowState() & Qt::WindowMaximized);
}

void TestPrintWindows::printingWithoutPrinterAsksForOne()
{
    // The expected number of questions holds only where no printer is installed; otherwise
    // printing might have one to use without asking.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer installed");
    const QString pdf = m_dir.filePath(QStringLiteral("chosen.pdf"));
    int asked = 0;
    print::setPrinterChooser(choosePdf(pdf, &asked));
    QTextDocument card;
    QTextCursor(&card).insertText(QStringLiteral("Card to print"));
    QVERIFY(print::printCardDocument(card, &m_main));
    QCOMPARE(asked, 1);
    // QFileInfo gives size 0 for a file that doesn't exist, so this covers both a missing and an
    // empty file.
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(!print::previewWindow()->isVisible());

    // Declining the dialog prints nothing.
    print::setPrinterChooser([&](QPrinter&, QWidget*) {
        ++asked;
        return false;
    });
    // The count in the next line shows that the question was asked, so the refusal comes from the
    // answer and from nothing earlier.
    QVERIFY(!print::printCardDocument(card, &m_main));
    QCOMPARE(asked, 2);
}

void TestPrintWindows::selectionKeepsItsDesignedSize()
{
    print::PrintSelection dialog(true);
    dialog.show();
    // Sizes and positions are final only after the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 354 x 235 at 96 dpi, grown only where the font needs it.
    QVERIFY(dialog.width() >= 354 && dialog.height() >= 235);
    // At most 474 x 315, so that a larger font may stretch the dialog a little but a broken layout
    // doesn't get through.
    QVERIFY(dialog.width() <= 354 + 120 && dialog.height() <= 235 + 80);
    const QRect inside = dialog.rect();
    QList<QRect> placed;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Labels and other inner widgets are passed over; just the controls a user aims at are
        // measured.
        if (!qobject_cast<QRadioButton*>(w) && !qobject_cast<QPushButton*>(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        // A widget's own position is relative to its parent, and some options lie inside group
        // boxes. Mapping to the dialog gives all of them the same origin, so they can be compared.
        const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(r), qPrintable(w->objectName()));
        // Every text fits its control.
        QVERIFY2(w->width() >= w->sizeHint().width() || qobject_cast<QGroupBox*>(w), qPrintable(w->objectName()));
        // Group boxes enclose their options and would always overlap them, so they take no part in
        // this check or in the count below.
        if (!qobject_cast<QGroupBox*>(w)) {
            for (const QRect& other : std::as_const(placed))
                QVERIFY2(!other.intersects(r), qPrintable(w->objectName()));
            placed.append(r);
        }
    }
    // Guards the loop itself: if controls were no longer found, the checks above would pass
    // without having looked at anything. The five choices and the four push buttons make nine of
    // these.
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
    // The prompter is not cleared in between, so the second message is added to the first.
    QCOMPARE(m_prompter.texts(), (QStringList{"Nothing to print.", "Nothing to print."}));
}

void TestPrintWindows::printingShowsItsStatusAndStopsAfterThePage_data()
{
    QTest::addColumn<int>("stopOnPage"); // 0: never
    QTest::addColumn<bool>("byCancel");  // else the main window closes (printCancelled is set)
    // When the run never stops, byCancel has no effect.
    QTest::newRow("all pages") << 0 << true;
    QTest::newRow("cancel on page 2") << 2 << true;
    QTest::newRow("main window closed on page 2") << 2 << false;
}

// Prints from the preview over an existing file while a timer reads the status window, and stops
// on page 2 in two of the three rows. A complete run must replace the file; a stopped one must
// leave it byte for byte.
void TestPrintWindows::printingShowsItsStatusAndStopsAfterThePage()
{
    QFETCH(int, stopOnPage);
    QFETCH(bool, byCancel);
    // The print goes over a file written earlier.
    const QString pdf = m_dir.filePath(QStringLiteral("status.pdf"));
    const QByteArray earlier("%PDF-1.4 an earlier printout\n");
    QVERIFY(testsupport::writeFile(pdf, earlier));
    int asked = 0;
    // The print dialog comes first, also from the preview.
    print::setPrinterChooser(choosePdf(pdf, &asked));
    print::printOut(listJob(), true, &m_main);
    QTRY_VERIFY(print::previewWindow()->isVisible());
    const int pages = print::sharedDocument().pageCount();
    // Stopping on page 2 proves something only if another page would have followed.
    QVERIFY(pages >= 3);
    m_prompter.shown.clear();

    QStringList pageLines;
    QString caption;
    QString device;
    bool activeWhilePrinting = false;
    // Each page gives the event loop a turn: the status window is watched from a timer.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        // Looked up at each tick because the window appears and goes away while the print runs;
        // ticks before and after it find nothing to read.
        auto* status = qobject_cast<QDialog*>(findTopLevel(QStringLiteral("dlgPrinting")));
        if (!status || !status->isVisible())
            return;
        caption = status->windowTitle();
        device = status->findChild<QLabel*>(QStringLiteral("lblDevice"))->text();
        const QString line = status->findChild<QLabel*>(QStringLiteral("lblPage"))->text();
        // The timer may fire several times during one page, so a line is added only when it
        // differs from the last one seen.
        if (!line.isEmpty() && (pageLines.isEmpty() || pageLines.last() != line))
            pageLines.append(line);
        activeWhilePrinting = activeWhilePrinting || print::printRunActive();
        // The whole line is compared, page count included, so with 4 pages the stop comes at "Now
        // printing Page 2 of 4".
        if (stopOnPage > 0 && line == QStringLiteral("Now printing Page %1 of %2").arg(stopOnPage).arg(pages)) {
            if (byCancel)
                status->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
            else
                print::setPrintCancelled(true); // what closing the main window does during a run
        }
    });
    // An interval of 0 fires whenever the event loop gets a turn, so that no page goes by unseen.
    watch.start(0);
    // Returns when the print is finished or stopped, so the values gathered by the timer are
    // complete in the lines below.
    print::previewWindow()->findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
    watch.stop();

    QCOMPARE(asked, 1);
    QCOMPARE(caption, QStringLiteral("Printing..."));
    // Only the file's name appears in the status window, without its folder.
    QCOMPARE(device, QStringLiteral("on the PDF file on status.pdf"));
    QVERIFY(activeWhilePrinting);
    QVERIFY(!print::printRunActive());
    QCOMPARE(pageLines.first(), QStringLiteral("Now printing Page 1 of %1").arg(pages));
    // After a stop on page 2 no line for page 3 may follow; a full run has to end with the last
    // page.
    QCOMPARE(pageLines.last(),
             QStringLiteral("Now printing Page %1 of %2").arg(stopOnPage > 0 ? stopOnPage : pages).arg(pages));
    if (stopOnPage > 0) {
        // A stopped run leaves the earlier file as it was; Cancel says so, a closing program does not.
        QCOMPARE(testsupport::readFile(pdf), earlier);
        QCOMPARE(m_prompter.texts(), byCancel ? QStringList{"The printout was cancelled."} : QStringList());
    } else {
        QVERIFY(m_prompter.texts().isEmpty());
        const QString info = pdfInfo(pdf);
        if (!info.isEmpty()) {
            // The \b keeps a count of 3 from matching "30".
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))), qPrintable(info));
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Complete list of substance data\\n"))),
                     qPrintable(info));
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Olmar Vantoris Offline \\d"))),
                     qPrintable(info));
        }
    }
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("status*")}, QDir::Files | QDir::Hidden).size(), 1);
    // The preview stays where it was.
    QVERIFY(print::previewWindow()->isVisible());
    print::setPrintCancelled(false);
}

void TestPrintWindows::previewSetupKeepsThePreviewAndLaysItOutAgain()
{
    QPrinter& printer = print::sharedPrinter();
    // The printer is shared with the other tests, so its layout is remembered here and put back in
    // the last line.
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
    // Queued first, because triggering the set-up action opens a dialog that blocks until it is
    // closed.
    QTimer::singleShot(0, this, [&] {
        auto* setup = qobject_cast<QDialog*>(findTopLevel(QStringLiteral("dlgPrintSetup")));
        QVERIFY(setup);
        setupShown = true;
        // The user picks landscape.
        QVERIFY(preview->isVisible());
        setup->findChild<QRadioButton*>(QStringLiteral("optLandscape"))->setChecked(true);
        setup->accept();
    });
    preview->findChild<QAction*>(QStringLiteral("actSetup"))->trigger();
    // Without this, a set-up that never opened would show up only as a confusing failure of the
    // checks on the layout.
    QVERIFY(setupShown);
    QVERIFY(preview->isVisible());
    QCOMPARE(print::sharedDocument().pageLayout().orientation(), QPageLayout::Landscape);
    // A landscape page is lower and holds fewer lines of the list, so the same 120 substances need
    // more pages.
    QVERIFY(print::sharedDocument().pageCount() > portraitPages);
    QCOMPARE(preview->pageView()->pageCount(), print::sharedDocument().pageCount());
    // The choice is kept for the next run of the session.
    print::printOut(job, true, &m_main);
    QCOMPARE(print::sharedDocument().pageLayout().orientation(), QPageLayout::Landscape);
    printer.setPageLayout(before);
}

void TestPrintWindows::pageRangesAndOrder_data()
{
    QTest::addColumn<QString>("range"); // empty: all pages
    QTest::addColumn<bool>("lastFirst");
    // {-1} stands for the whole document backwards. An empty list stands for the whole document in
    // order, except in the "beyond" row, which ends before the list is used.
    QTest::addColumn<QList<int>>("expected"); // pages of the document (from 1); -1: the last
    QTest::newRow("all") << QString() << false << QList<int>{};
    QTest::newRow("all, last page first") << QString() << true << QList<int>{-1};
    QTest::newRow("pages 2-3") << QStringLiteral("2-3") << false << QList<int>{2, 3};
    QTest::newRow("pages 2-3, last page first") << QStringLiteral("2-3") << true << QList<int>{3, 2};
    QTest::newRow("pages 1 and 3") << QStringLiteral("1,3") << false << QList<int>{1, 3};
    // The page count is not known when the table is built, so the word is turned into real numbers
    // in the test.
    QTest::newRow("pages beyond the document") << QStringLiteral("beyond") << false << QList<int>{};
}

// Prints the document once in full and once with the row's choice, then compares the two files
// page by page through their texts. Each page lists different substances, so a wrong or misplaced
// page shows.
void TestPrintWindows::pageRangesAndOrder()
{
    QFETCH(QString, range);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, expected);
    print::printOut(listJob(), true, &m_main);
    QTRY_VERIFY(print::previewWindow()->isVisible());
    const int pages = print::sharedDocument().pageCount();
    QVERIFY(pages >= 3);

    // The whole document once, to compare the pages with.
    const QString all = m_dir.filePath(QStringLiteral("all.pdf"));
    int asked = 0;
    print::setPrinterChooser(choosePdf(all, &asked));
    QVERIFY(print::sendToPrinter(&m_main));
    const QStringList allPages = pdfPageTexts(all);

    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    const QByteArray earlier("%PDF-1.4 an earlier printout\n");
    QVERIFY(testsupport::writeFile(pdf, earlier));
    // With 3 pages "beyond" becomes "5-9", which lies wholly past the end.
    const QString chosen
        = range == QLatin1String("beyond") ? QStringLiteral("%1-%2").arg(pages + 2).arg(pages + 6) : range;
    // Both start with the values that must not be found, so a chooser that was never called fails
    // the checks.
    QPrinter::PrintRange rangeAtStart = QPrinter::PageRange;
    bool rangesAtStart = true;
    print::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        // Every Print starts from all pages, whatever the last one chose.
        rangeAtStart = printer.printRange();
        rangesAtStart = !printer.pageRanges().isEmpty();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (!chosen.isEmpty()) {
            printer.setPrintRange(QPrinter::PageRange);
            QPageRanges ranges;
            // "1,3" gives the ranges 1-1 and 3-3, because first() and last() are the same piece
            // when there is no dash. "2-3" gives one range from 2 to 3.
            for (const QString& part : chosen.split(QLatin1Char(','))) {
                const QStringList ends = part.split(QLatin1Char('-'));
                ranges.addRange(ends.first().toInt(), ends.last().toInt());
            }
            printer.setPageRanges(ranges);
        }
        printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        return true;
    });
    m_prompter.shown.clear();
    const bool printed = print::sendToPrinter(&m_main);
    // Put back before the first check that could leave the test, since the shared printer would
    // otherwise print the following tests backwards.
    print::sharedPrinter().setPageOrder(QPrinter::FirstPageFirst);
    QCOMPARE(rangeAtStart, QPrinter::AllPages);
    QVERIFY(!rangesAtStart);

    if (range == QLatin1String("beyond")) {
        QVERIFY(!printed);
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral("The printout has %1 pages; the pages chosen (%2) are not among them. "
                                            "Nothing was printed.")
                                 .arg(pages)
                                 .arg(chosen)});
        // The refusal has to come before the output file is touched.
        QCOMPARE(testsupport::readFile(pdf), earlier);
        // The next Print starts from all pages again.
        print::setPrinterChooser([&](QPrinter& printer, QWidget*) {
            rangeAtStart = printer.printRange();
            return false;
        });
        // The refused print left a page range on the printer, and this one must not inherit it.
        // The chooser declines, so nothing is sent.
        QVERIFY(!print::sendToPrinter(&m_main));
        QCOMPARE(rangeAtStart, QPrinter::AllPages);
        return;
    }
    QVERIFY(printed);
    QVERIFY(m_prompter.texts().isEmpty());
    if (allPages.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QCOMPARE(allPages.size(), pages);
    QList<int> want = expected;
    // With 3 pages and the last page first, the list becomes 3, 2, 1. Rows that name their pages
    // already give them in the expected order, such as {3, 2}, and are not turned round again.
    if (want.isEmpty() || want == QList<int>{-1}) {
        want.clear();
        for (int page = 1; page <= pages; ++page)
            want.append(page);
        if (lastFirst)
            std::reverse(want.begin(), want.end());
    }
    QStringList wantTexts;
    // Pages count from 1, the list of texts from 0.
    for (int page : std::as_const(want))
        wantTexts.append(allPages.at(page - 1));
    QCOMPARE(pdfPageTexts(pdf), wantTexts);
}

void TestPrintWindows::printDialogOffersTheDocumentsPages()
{
    // A printer left with pages 1 to 1 chosen by an earlier Print.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, 1);
    QPrintDialog dialog(&printer);
    // The dialog is prepared for a document of 7 pages and has to forget the range left on the
    // printer.
    print::preparePrintDialog(dialog, 7);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print"));
    QCOMPARE(dialog.minPage(), 1);
    QCOMPARE(dialog.maxPage(), 7);
    QCOMPARE(dialog.printRange(), QAbstractPrintDialog::AllPages);
    // 0 is Qt's value for "no first page set"; a 1 here would be the remainder of the earlier
    // choice.
    QCOMPARE(dialog.fromPage(), 0);
    // Page ranges can be served, as pageRangesAndOrder() shows, so the dialog offers them, but it
    // must not offer to print a selection.
    QVERIFY(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!dialog.testOption(QAbstractPrintDialog::PrintSelection));
}

void TestPrintWindows::previewClosesWithItsButtonAndEsc()
{
    print::printOut(listJob(), true, &m_main);
    print::PreviewWindow* preview = print::previewWindow();
    QTRY_VERIFY(preview->isVisible());
    auto* bar = preview->findChild<QToolBar*>(QStringLiteral("tbPreview"));
    QVERIFY(bar);
    QAction* close = preview->findChild<QAction*>(QStringLiteral("actClose"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // On the tool bar, first, where it is seen without a window manager.
    QVERIFY(bar->actions().contains(close));
    QCOMPARE(bar->actions().first(), close);
    QVERIFY(bar->widgetForAction(close) && bar->widgetForAction(close)->isVisible());

    m_main.hide();
    // A real click on the button, not trigger(), so that a covered or missing button would fail
    // the test.
    QTest::mouseClick(bar->widgetForAction(close), Qt::LeftButton);
    QVERIFY(!preview->isVisible());
    QVERIFY(m_main.isVisible());
    QCOMPARE(print::previewWindow(), preview); // hidden, not unloaded

    print::printOut(listJob(), true, &m_main);
    QTRY_VERIFY(preview->isVisible());
    preview->activateWindow();
    // Keys go to the active window, so the test waits until the preview has become that.
    QVERIFY(QTest::qWaitForWindowActive(preview));
    // Sent to the page view and not to the window, since Esc has to work from inside the view as
    // well.
    QTest::keyClick(preview->pageView(), Qt::Key_Escape);
    QTRY_VERIFY(!preview->isVisible());
    QVERIFY(print::previewLoaded());
}

void TestPrintWindows::printSetupKeepsTheMarginsAndTheFooter()
{
    // The system's page set-up dialog is never asked to serve a PDF printer.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QPageSetupDialog")));
    // A printer of its own, so the layouts set here don't reach the shared one.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(print::withMinimumMargins(printer.pageLayout()));
    const QPageLayout before = printer.pageLayout();
    // The footer has to be off at the start, or the refused attempts below could not show that
    // they leave it off.
    QVERIFY(!print::pageFooterSetting());

    // exec() blocks, so a timer fills in the dialog and presses OK. When the dialog refuses the
    // input it stays open, and reject() then closes it, or exec() would never return. The result
    // is true only for accepted input.
    const auto run = [&](const std::function<void(QDialog&)>& fill) {
        print::PrintSetupDialog dialog(printer, &m_main);
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            shown = true;
            fill(dialog);
            dialog.accept();
            if (dialog.isVisible())
                dialog.reject();
        });
        const int result = dialog.exec();
        return shown && result == QDialog::Accepted;
    };
    const auto spin = [](QDialog& d, const char* name) { return d.findChild<QDoubleSpinBox*>(QLatin1String(name)); };

    // Under 15 mm on any side is refused, and nothing changes.
    for (const char* side : {"spnMarginLeft", "spnMarginTop", "spnMarginRight", "spnMarginBottom"}) {
        m_prompter.shown.clear();
        QVERIFY(!run([&](QDialog& d) {
            // Just below the limit, on one side at a time, so that each of the four sides is shown
            // to be checked.
            spin(d, side)->setValue(14.9);
            // The footer is ticked along with the bad margin to show that a refused dialog saves
            // none of its fields.
            d.findChild<QCheckBox*>(QStringLiteral("chkPageFooter"))->setChecked(true);
        }));
        QCOMPARE(m_prompter.texts(), QStringList{"The margins must be at least 15 mm."});
        QCOMPARE(printer.pageLayout(), before);
        QVERIFY(!print::pageFooterSetting());
    }

    // 15 mm is taken; so are A6 landscape and the footer, which the next opening shows again.
    m_prompter.shown.clear();
    QVERIFY(run([&](QDialog& d) {
        auto* papers = d.findChild<QComboBox*>(QStringLiteral("cboPaper"));
        // The paper is found by the name Qt itself gives it, which must therefore be the text used
        // in the list.
        papers->setCurrentIndex(papers->findText(QPageSize(QPageSize::A6).name()));
        d.findChild<QRadioButton*>(QStringLiteral("optLandscape"))->setChecked(true);
        for (const char* side : {"spnMarginLeft", "spnMarginTop", "spnMarginRight", "spnMarginBottom"})
            spin(d, side)->setValue(15);
        d.findChild<QCheckBox*>(QStringLiteral("chkPageFooter"))->setChecked(true);
    }));
    QVERIFY(m_prompter.texts().isEmpty());
    const QPageLayout after = printer.pageLayout();
    QVERIFY(after.pageSize().isEquivalentTo(QPageSize(QPageSize::A6)));
    QCOMPARE(after.orientation(), QPageLayout::Landscape);
    const QMarginsF m = after.margins(QPageLayout::Millimeter);
    QCOMPARE(QList<qreal>({m.left(), m.top(), m.right(), m.bottom()}), QList<qreal>({15, 15, 15, 15}));
    QVERIFY(print::pageFooterSetting());
    // The choice must also be in the stored settings, where it outlives the dialog.
    QCOMPARE(common::readSetting(common::windowSection(), QStringLiteral("PageFooter"), QString()),
             QStringLiteral("1"));
    bool shownChecked = false;
    (void)run(
        [&](QDialog& d) { shownChecked = d.findChild<QCheckBox*>(QStringLiteral("chkPageFooter"))->isChecked(); });
    QVERIFY(shownChecked);
    // Turned off again, because the stored setting would put a footer on pages printed later.
    print::setPageFooterSetting(false);
}

// Creates a QApplication, which the widgets in these tests can't do without.
QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
