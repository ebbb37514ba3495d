#pragma once

#include "print/PrintJob.h"
#include "search/SearchCriteria.h"

#include <QDate>

#include <functional>
#include <optional>

class QPrintDialog;
class QPrinter;
class QTextDocument;
class QWidget;

namespace db {
class Connection;
struct UiTextRow;
} // namespace db

namespace print {

class PrintDocument;
class PreviewWindow;

// What a print run takes from the main window.
struct PrintContext {
    QWidget* mainWindow = nullptr;
    db::Connection* connection = nullptr;
    qint16 languageCode = 0;
    std::optional<search::SearchCriteria> lastCriteria; // the most recent search
    bool selectionExists = false; // the results grid is visible and the last search found rows
    QDate databaseDate;           // for the pages' running lines
};

// File > Print...: the print selection, then the print run the user chose.
void openPrintSelection(const PrintContext& context);
// File > Print Setup... and the selection's Setup...: the printer set-up on the shared printer.
// Its paper, orientation and margins apply to the next document. False when cancelled or refused
// because a print run is under way.
bool printerSetup(QWidget* mainWindow);
// The card window's Print: the card alone, straight to the printer (no preview, no progress).
bool printCardDocument(const QTextDocument& card, QWidget* mainWindow, const QDate& databaseDate = QDate());

// One print run: progress window, document, then the preview or the printer. Nothing is shown or
// printed when the run was cancelled or failed. A run asked for while another is under way is not
// started. The pages carry running lines when Print Setup's "Page Footer" is on.
void printOut(const PrintJob& job, bool preview, QWidget* mainWindow);

// Makes sure the preview window is loaded and hidden (first load under the busy cursor).
void preparePreview(QWidget* mainWindow);
// The preview window, or nullptr while it is not loaded.
PreviewWindow* previewWindow();
// Unloads the preview window (the update and the shut-down close every other window).
void closePreview();

// The printer and the document every run shares.
QPrinter& sharedPrinter();
PrintDocument& sharedDocument();

// Sends the complete shared document to the shared printer. The print dialog comes first (a PDF
// file where no printer is installed), starting from all pages and offering the document's pages;
// a range with none of them is refused with a message. The pages go in the dialog's order. A PDF
// file is written beside its target and takes its place only when complete. Cancel in the status
// window (or closing the main window) stops after the current page: on a printer what was sent
// stays sent, a PDF file is not written, and Cancel says "The printout was cancelled.". False
// when nothing was printed.
bool sendToPrinter(QWidget* parent);

// Readies the print dialog for a document of `pageCount` pages: titled "Print", offering pages 1 to
// `pageCount`, starting from all pages, with copies and a page range.
void preparePrintDialog(QPrintDialog& dialog, int pageCount);

// How the printer is chosen when none is installed; tests answer in advance. nullptr restores the
// print dialog.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrinterChooser(PrinterChooser chooser);

} // namespace print
