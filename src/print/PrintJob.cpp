#include "print/PrintJob.h"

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

PrintOutcome buildPrintout(PrintDocument& document, const PrintJob& job, ProgressReporter& progress)
{
    PrintOutcome outcome;
    if (job.connection == nullptr || !printChoiceFromNumber(int(job.choice))) {
        document.discardDocument();
        setPrintCancelled(true);
        outcome.reason = QStringLiteral("there is no such print choice or no database.");
        return outcome;
    }
    bool built = false;
    if (job.choice == PrintChoice::SubstanceList) {
        built = printSubstanceList(document, *job.connection, job.languageCode, job.order, progress, &outcome.reason);
    } else {
        const CardSelection selection = cardSelection(job.choice, job.order, job.languageCode, job.lastSearch);
        built = printCards(document, *job.connection, selection, job.compose, progress, &outcome.reason);
    }
    if (!built)
        outcome.kind = outcome.reason.isEmpty() ? PrintOutcome::Kind::Stopped : PrintOutcome::Kind::Failed;
    else
        outcome.kind = document.document().isEmpty() ? PrintOutcome::Kind::Empty : PrintOutcome::Kind::Printable;
    return outcome;
}

} // namespace print
