#pragma once

#include "print/CardPrintout.h"
#include "search/SearchCriteria.h"

#include <QDate>
#include <QPageLayout>
#include <QString>

#include <optional>

namespace card {
class CardComposer;
}

namespace print {

// What a print run prints: the print choice, the order (0 UN number, 1 name) and what the
// printouts read.
struct PrintJob {
    db::Connection* connection = nullptr;
    qint16 languageCode = 0;
    PrintChoice choice = PrintChoice::SubstanceList;
    int order = 0;
    std::optional<search::Condition> lastSearch; // the most recent search, for the selected cards
    ComposeCard compose;                         // for the choices of cards
    bool runningLines = false;                   // each page says what it is (PrintDocument::setRunningLines)
    QDate databaseDate;                          // for the running lines
};

// How a print run's building ended.
struct PrintOutcome {
    enum class Kind {
        Printable, // a complete document with something on it
        Empty,     // a complete document with nothing on it: the selection had no rows
        Stopped,   // the user stopped the run; no document is left
        Failed,    // the run ended on an error (`reason`); no document is left
    };
    Kind kind = Kind::Failed;
    QString reason;

    bool printable() const { return kind == Kind::Printable; }
    // What the user is told when the run leaves nothing to show or print: "Nothing to print." or
    // "The printout stopped: " and the reason. Empty when the run is printable or the user stopped it.
    QString message() const;
};

// Builds the document of `job` in `document`, titled with the choice's caption and with the job's
// running lines. Unless the outcome is printable or empty, printCancelled() is set and no document
// is left.
PrintOutcome buildPrintout(PrintDocument& document, const PrintJob& job, common::ProgressReporter& progress);

// Builds the printout of `job` for `layout` straight into the PDF file `fileName`: the pages of
// each card are written as soon as the card is laid out, so that the run holds one card at a time.
// With running lines, the run is first laid out once without drawing to count its pages. The file
// is replaced only when the run is printable and every page was written; otherwise an existing
// file stays as it was. A target that cannot take the file (see common::isReplaceableFile, or a
// folder that cannot be written) fails the run before anything is built. `pages` gets the number
// of pages written, `error` (with a printable outcome) why the file could not be written.
PrintOutcome writePrintoutPdf(const PrintJob& job, const QPageLayout& layout, const QString& fileName,
                              common::ProgressReporter& progress, int* pages = nullptr, QString* error = nullptr);

// Composes cards with `composer`: initTav stand-alone per card code, initCard per substance.
ComposeCard composeWith(card::CardComposer& composer);

} // namespace print
