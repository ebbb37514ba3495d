#include "print/Printing.h"

#include "app/Dialogs.h"
#include "print/PreviewWindow.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"
#include "print/ProgressWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace print {

namespace {

QPointer<PreviewWindow> g_preview;
PrinterChooser g_chooser;

bool choosePrinterWithDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

// The page layout of the shared printer, with margins when the printer reports none.
QPageLayout printingLayout()
{
    QPageLayout layout = sharedPrinter().pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    if (margins.left() <= 0 && margins.right() <= 0 && margins.top() <= 0 && margins.bottom() <= 0) {
        layout.setUnits(QPageLayout::Millimeter);
        layout.setMargins(QMarginsF(20, 20, 20, 20));
    }
    return layout;
}

QString nothingToPrint()
{
    PrintOutcome empty;
    empty.kind = PrintOutcome::Kind::Empty;
    return empty.message();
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

} // namespace

QPrinter& sharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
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
    g_preview = new PreviewWindow(sharedDocument(), sharedPrinter(), mainWindow);
    g_preview->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(g_preview, &QObject::destroyed, [] { setPreviewLoaded(false); });
    QObject::connect(g_preview, &PreviewWindow::printRequested, g_preview, [] {
        if (!printRunActive()) {
            const PrintRunGuard guard;
            (void)sendToPrinter(g_preview);
        }
    });
    QObject::connect(g_preview, &PreviewWindow::setupRequested, g_preview,
                     [mainWindow] { (void)printerSetup(mainWindow); });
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
    setPreviewLoaded(false);
}

bool printerSetup(QWidget* mainWindow)
{
    // The set-up changes the page layout a run is building its document for.
    if (printRunActive())
        return false;
    preparePreview(mainWindow);
    QPageSetupDialog dialog(&sharedPrinter(), mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

bool sendToPrinter(QWidget* parent)
{
    PrintDocument& document = sharedDocument();
    // An empty selection leaves an empty document: there is nothing to put on paper.
    if (!document.isComplete() || document.document().isEmpty()) {
        appPrompter().showMessage(nothingToPrint(), MessageIcon::Exclamation);
        return false;
    }
    QPrinter& printer = sharedPrinter();
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without an installed printer the document would go nowhere: let the user pick a printer
        // or a PDF file.
        const bool chosen = g_chooser ? g_chooser(printer, parent) : choosePrinterWithDialog(printer, parent);
        if (!chosen)
            return false;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = document.print(printer);
    QGuiApplication::restoreOverrideCursor();
    return printed;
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
    PrintOutcome outcome;
    {
        ProgressWindow progress(mainWindow);
        centreOn(&progress, mainWindow);
        progress.show();
        QCoreApplication::processEvents();
        outcome = buildPrintout(document, job, progress);
        // Closing would count as the user's Cancel; the run's end only takes the window away.
        progress.hide();
    }
    // An empty or failed run says so; a blank preview would only leave the user guessing.
    if (!outcome.message().isEmpty())
        appPrompter().showMessage(outcome.message(), MessageIcon::Exclamation);
    if (!outcome.printable() || printCancelled())
        return;
    if (preview) {
        preparePreview(mainWindow);
        g_preview->showDocument();
    } else {
        (void)sendToPrinter(mainWindow);
    }
}

bool printCardDocument(const QTextDocument& card, QWidget* mainWindow)
{
    const PrintRunGuard guard;
    if (!guard.acquired())
        return false;
    preparePreview(mainWindow);
    PrintDocument& document = sharedDocument();
    document.setPageLayout(printingLayout());
    if (card.isEmpty()) {
        appPrompter().showMessage(nothingToPrint(), MessageIcon::Exclamation);
        return false;
    }
    document.startDocument();
    document.appendDocument(card);
    document.endDocument();
    return sendToPrinter(mainWindow);
}

} // namespace print
