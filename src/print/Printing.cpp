#include "print/Printing.h"

#include "common/Dialogs.h"
#include "common/PdfFile.h"
#include "print/PageSetup.h"
#include "print/PreviewWindow.h"
#include "print/PrintDocument.h"
#include "print/PrintSelection.h"
#include "print/PrintSetupDialog.h"
#include "print/PrintState.h"
#include "print/PrintStatusWindow.h"
#include "print/ProgressWindow.h"
#include "print/RunComposer.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>

#include <memory>
#include <optional>

namespace print {

namespace {

QPointer<PreviewWindow> g_preview;
PrinterChooser g_chooser;
// What the preview shows, so that a change of page set-up there can lay it out again.
std::optional<PrintJob> g_previewedJob;

bool choosePrinterWithDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    preparePrintDialog(dialog, sharedDocument().pageCount());
    return dialog.exec() == QDialog::Accepted;
}

// The page set-up every document of the session is laid out for: the shared printer's, which starts
// with the default margins and then keeps what the user chose in Print Setup.
QPageLayout printingLayout()
{
    return sharedPrinter().pageLayout();
}

QString nothingToPrint()
{
    PrintOutcome empty;
    empty.kind = PrintOutcome::Kind::Empty;
    return empty.message();
}

// Where the printer's output goes to a file (the dialog's PDF choice), the file it names.
QString outputFile(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return QString();
}

void tell(const QString& message)
{
    common::appPrompter().showMessage(message, common::MessageIcon::Exclamation);
}

void centreOn(QWidget* window, QWidget* owner)
{
    window->adjustSize();
    QRect area = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    if (area.isEmpty() && window->screen())
        area = window->screen()->availableGeometry();
    if (!area.isEmpty())
        window->move(area.center() - window->rect().center());
}

// The printer's name and where its output goes, for the status window.
void describeDevice(const QPrinter& printer, QString* name, QString* port)
{
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) {
        *name = QStringLiteral("PDF file");
        *port = QFileInfo(printer.outputFileName()).fileName();
        return;
    }
    *name = printer.printerName();
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    *port = info.location().isEmpty() ? info.makeAndModel() : info.location();
    if (port->isEmpty())
        *port = printer.printerName();
}

void showPreview(QWidget* mainWindow)
{
    if (!g_preview)
        preparePreview(mainWindow);
    g_preview->showDocument();
}

// The preview's own Print Setup: the preview stays, and after OK it shows its document laid out
// again for the new page set-up.
void previewSetup(QWidget* mainWindow)
{
    if (printRunActive() || !g_preview)
        return;
    PrintSetupDialog dialog(sharedPrinter(), g_preview);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (g_previewedJob) {
        const PrintJob job = *g_previewedJob;
        printOut(job, true, mainWindow);
    }
}

} // namespace

void preparePrintDialog(QPrintDialog& dialog, int pageCount)
{
    dialog.setWindowTitle(QStringLiteral("Print"));
    // The pages the dialog offers are the document's.
    dialog.setMinMax(1, qMax(1, pageCount));
    dialog.setFromTo(0, 0);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    // Copies and a page range are the printer's to honour; the rest of the options need nothing of ours.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
}

QPrinter& sharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    static const bool prepared = [] {
        printer.setPageLayout(withMinimumMargins(printer.pageLayout()));
        return true;
    }();
    (void)prepared;
    return printer;
}

PrintDocument& sharedDocument()
{
    static PrintDocument document;
    return document;
}

void setPrinterChooser(PrinterChooser chooser)
{
    g_chooser = std::move(chooser);
}

PreviewWindow* previewWindow()
{
    return g_preview.data();
}

void preparePreview(QWidget* mainWindow)
{
    if (previewLoaded() && g_preview) {
        g_preview->hide();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    g_preview = new PreviewWindow(sharedDocument(), mainWindow);
    g_preview->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(g_preview, &QObject::destroyed, [] {
        setPreviewLoaded(false);
        g_previewedJob.reset();
    });
    QObject::connect(g_preview, &PreviewWindow::printRequested, g_preview, [] {
        if (!printRunActive()) {
            const PrintRunGuard guard;
            (void)sendToPrinter(g_preview);
        }
    });
    QObject::connect(g_preview, &PreviewWindow::setupRequested, g_preview,
                     [mainWindow] { previewSetup(mainWindow); });
    QCoreApplication::processEvents();
    g_preview->setWindowState(Qt::WindowMaximized);
    QGuiApplication::restoreOverrideCursor();
    setPreviewLoaded(true);
}

void closePreview()
{
    if (g_preview) {
        g_preview->unload();
        delete g_preview.data();
    }
    g_previewedJob.reset();
    setPreviewLoaded(false);
}

bool printerSetup(QWidget* mainWindow)
{
    // The set-up changes the page layout a run is building its document for.
    if (printRunActive())
        return false;
    preparePreview(mainWindow);
    PrintSetupDialog dialog(sharedPrinter(), mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

bool sendToPrinter(QWidget* parent)
{
    PrintDocument& document = sharedDocument();
    // An empty selection leaves an empty document: there is nothing to put on paper.
    if (!document.isComplete() || document.isEmpty()) {
        tell(nothingToPrint());
        return false;
    }
    // The user picks the printer, the copies and the pages (or a PDF file where no printer is
    // installed) before anything is sent. Every Print starts from all pages.
    QPrinter& printer = sharedPrinter();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    printer.setPageRanges(QPageRanges());
    const bool chosen = g_chooser ? g_chooser(printer, parent) : choosePrinterWithDialog(printer, parent);
    if (!chosen)
        return false;

    const int pageCount = document.pageCount();
    const QPageRanges ranges = printer.printRange() == QPrinter::AllPages ? QPageRanges() : printer.pageRanges();
    const QList<int> pages
        = PrintDocument::pagesToPrint(pageCount, ranges, printer.pageOrder() == QPrinter::LastPageFirst);
    if (pages.isEmpty()) {
        tell(QStringLiteral("The printout has %1 pages; the pages chosen (%2) are not among them. Nothing was printed.")
                 .arg(pageCount)
                 .arg(ranges.toString()));
        return false;
    }

    // A PDF file is written beside its target: a cancelled or failed run leaves an earlier file as
    // it was. A device, pipe or folder in its place is refused before anything is drawn.
    const QString fileName = outputFile(printer);
    std::optional<common::PdfFile> file;
    if (!fileName.isEmpty()) {
        file.emplace(fileName);
        if (!file->isOpen()) {
            tell(QStringLiteral("The printout could not be written: %1").arg(file->errorString()));
            return false;
        }
        if (!document.title().isEmpty())
            file->writer().setTitle(document.title());
    }

    QString name;
    QString port;
    describeDevice(printer, &name, &port);
    PrintStatusWindow status(name, port, parent);
    centreOn(&status, parent);
    status.show();
    QCoreApplication::processEvents();
    // A stop left over from an earlier run is not this one's; closing the main window from now on is.
    setPrintCancelled(false);
    bool stopped = false;
    const bool printed = file ? document.print(file->writer(), pages, &status, &stopped)
                              : document.print(printer, pages, &status, &stopped);
    status.hide();
    if (file) {
        if (!printed || stopped) {
            file->cancel();
        } else if (!file->commit()) {
            tell(QStringLiteral("The printout could not be written: %1").arg(file->errorString()));
            return false;
        }
    }
    // Cancel is answered; a close of the main window is not (the program is on its way out).
    if (stopped && status.cancelled())
        tell(QStringLiteral("The printout was cancelled."));
    return printed && !stopped;
}

void printOut(const PrintJob& job, bool preview, QWidget* mainWindow)
{
    // The document, the preview and the progress window are shared: one run at a time.
    const PrintRunGuard guard;
    if (!guard.acquired())
        return;
    setPrintCancelled(false);
    PrintDocument& document = sharedDocument();
    document.setPageLayout(printingLayout());

    // Cards are composed with the run's own language and UI texts, read once at its start.
    PrintJob run = job;
    run.runningLines = pageFooterSetting();
    std::unique_ptr<RunComposer> composer;
    if (!run.compose && run.connection && run.choice != PrintChoice::SubstanceList) {
        composer = std::make_unique<RunComposer>(*run.connection, run.languageCode);
        run.compose = composer->compose();
    }

    PrintOutcome outcome;
    {
        ProgressWindow progress(mainWindow);
        centreOn(&progress, mainWindow);
        progress.show();
        QCoreApplication::processEvents();
        outcome = buildPrintout(document, run, progress);
        // Closing would count as the user's Cancel; the run's end only takes the window away.
        progress.hide();
    }
    // An empty or failed run says so; a blank preview would only leave the user guessing.
    if (!outcome.message().isEmpty())
        common::appPrompter().showMessage(outcome.message(), common::MessageIcon::Exclamation);
    if (!outcome.printable() || printCancelled()) {
        // A preview still open would show a document that is gone.
        if (g_preview)
            g_preview->hide();
        g_previewedJob.reset();
        return;
    }
    if (preview) {
        g_previewedJob = job;
        // The composer lives only as long as this run; a new layout composes again.
        if (composer)
            g_previewedJob->compose = nullptr;
        showPreview(mainWindow);
    } else {
        g_previewedJob.reset();
        (void)sendToPrinter(mainWindow);
    }
}

bool printCardDocument(const QTextDocument& card, QWidget* mainWindow, const QDate& databaseDate)
{
    const PrintRunGuard guard;
    if (!guard.acquired())
        return false;
    preparePreview(mainWindow);
    if (card.isEmpty()) {
        common::appPrompter().showMessage(nothingToPrint(), common::MessageIcon::Exclamation);
        return false;
    }
    // The preview's document is replaced: it has nothing left to show.
    g_previewedJob.reset();
    PrintDocument& document = sharedDocument();
    document.setPageLayout(printingLayout());
    document.startDocument();
    const QString title = card.metaInformation(QTextDocument::DocumentTitle);
    document.setTitle(title);
    document.setRunningLines(pageFooterSetting(), databaseDate);
    document.setCaption(title, true);
    document.appendDocument(card);
    document.endDocument();
    return sendToPrinter(mainWindow);
}

void openPrintSelection(const PrintContext& context)
{
    if (printRunActive() || context.connection == nullptr)
        return;
    preparePreview(context.mainWindow);

    std::optional<PrintChoice> choice;
    int order = 0;
    bool preview = false;
    {
        PrintSelection dialog(context.selectionExists, context.mainWindow);
        dialog.startRun = [&](PrintChoice c, int o, bool p) {
            choice = c;
            order = o;
            preview = p;
        };
        dialog.setup = [&context] { (void)printerSetup(context.mainWindow); };
        dialog.exec();
    }
    // The dialog is gone before the run starts.
    if (!choice)
        return;

    PrintJob job;
    job.connection = context.connection;
    job.languageCode = context.languageCode;
    job.choice = *choice;
    job.order = order;
    job.databaseDate = context.databaseDate;
    if (context.lastCriteria)
        job.lastSearch = search::buildCondition(*context.lastCriteria);
    // The run composes its cards with the UI texts of its own language.
    printOut(job, preview, context.mainWindow);
}

} // namespace print
