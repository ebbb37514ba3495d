#include "print/PrintJob.h"

#include "print/PrintDocument.h"
#include "print/PrintState.h"
#include "print/SubstanceList.h"

namespace print {

bool buildPrintout(PrintDocument& document, const PrintJob& job, ProgressReporter& progress)
{
    if (job.connection == nullptr || !printChoiceFromNumber(int(job.choice))) {
        document.discardDocument();
        setPrintCancelled(true);
        return false;
    }
    if (job.choice == PrintChoice::SubstanceList)
        return printSubstanceList(document, *job.connection, job.languageCode, job.order, progress);
    const CardSelection selection = cardSelection(job.choice, job.order, job.languageCode, job.lastSearch);
    return printCards(document, *job.connection, selection, job.compose, progress);
}

} // namespace print
