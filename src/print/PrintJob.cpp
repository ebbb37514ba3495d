/*
 * Runs a print job from its choice to a finished document or PDF file and reports how it ended.
 * buildPrintout() fills a given document from the database; writePrintoutPdf() hands it a document
 * that streams its pages into the PDF writer, after a counting pass when running lines are on.
 * Both passes work from the same job, since the total on the pages comes from the first and the
 * pages from the second.
 */
#include "print/PrintJob.h"

#include "common/PdfFile.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"
#include "print/SubstanceList.h"

namespace print {

QString PrintOutcome::message() const
{
    switch (kind) {
    case Kind::Empty:
        return QStringLiteral("Nothing to print.");
    case Kind::Failed:
        return QStringLiteral("The printout stopped: ") + reason;
    case Kind::Printable:
    case Kind::Stopped:
        break;
    }
    return QString();
}

PrintOutcome buildPrintout(PrintDocument& document, const PrintJob& job, common::ProgressReporter& progress)
{
    PrintOutcome outcome;
    // The cast to int lets printChoiceFromNumber() turn away a value that names no choice. The
    // outcome keeps its initial kind, Failed, so only the reason is filled in.
    if (job.connection == nullptr || !printChoiceFromNumber(int(job.choice))) {
        document.discardDocument();
        setPrintCancelled(true);
        outcome.reason = QStringLiteral("there is no such print choice or no database.");
        return outcome;
    }
    document.setTitle(printChoiceCaption(job.choice));
    document.setRunningLines(job.runningLines, job.databaseDate);
    bool built = false;
    if (job.choice == PrintChoice::SubstanceList) {
        built = printSubstanceList(document, *job.connection, job.languageCode, job.order, progress, &outcome.reason);
    } else {
        const CardSelection selection = cardSelection(job.choice, job.order, job.languageCode, job.lastSearch);
        built = printCards(document, *job.connection, selection, job.compose, progress, &outcome.reason);
    }
    // An empty reason is what tells a stop from an error, so a printout that fails has to fill it
    // in.
    if (!built)
        outcome.kind = outcome.reason.isEmpty() ? PrintOutcome::Kind::Stopped : PrintOutcome::Kind::Failed;
    else
        outcome.kind = document.isEmpty() ? PrintOutcome::Kind::Empty : PrintOutcome::Kind::Printable;
    return outcome;
}

PrintOutcome writePrintoutPdf(const PrintJob& job, const QPageLayout& layout, const QString& fileName,
                              common::ProgressReporter& progress, int* pages, QString* error)
{
    if (pages)
        *pages = 0;
    if (error)
        error->clear();
    // The target is checked, and the file beside it made, before the first card is composed.
    common::PdfFile file(fileName);
    if (!file.isOpen()) {
        PrintOutcome refused;
        refused.reason = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        setPrintCancelled(true);
        return refused;
    }
    file.writer().setTitle(printChoiceCaption(job.choice));

    // "page N of M" needs M before the first page is written.
    int runPages = 0;
    if (job.runningLines) {
        PrintDocument counter;
        counter.setPageLayout(layout);
        counter.setCountOnly(true);
        const PrintOutcome counted = buildPrintout(counter, job, progress);
        // An empty selection, a stop or an error ends the run here, before a page is drawn.
        if (!counted.printable()) {
            file.cancel();
            return counted;
        }
        runPages = counter.pageCount();
    }

    PrintDocument document;
    document.setPageLayout(layout);
    // Set before building, because streamed pages are drawn while the document is still being
    // filled. It stays 0 without running lines.
    document.setRunPageCount(runPages);
    document.setStreamDevice(&file.writer());
    const PrintOutcome outcome = buildPrintout(document, job, progress);
    document.setStreamDevice(nullptr);
    if (!outcome.printable()) {
        file.cancel();
        return outcome;
    }
    // After a failed page commit() is not reached. The outcome stays Printable either way, so the
    // caller learns of the failure from `error`, or from `pages` still being 0.
    if (document.streamFailed() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(fileName);
        file.cancel();
        return outcome;
    }
    if (pages)
        *pages = document.pageCount();
    return outcome;
}

} // namespace print
