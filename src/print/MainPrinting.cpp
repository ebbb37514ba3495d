#include "print/PrintSelection.h"
#include "print/PrintState.h"
#include "print/Printing.h"

#include <optional>

namespace print {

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
    if (context.lastCriteria)
        job.lastSearch = search::buildCondition(*context.lastCriteria);
    // The run composes its cards with the UI texts of its own language.
    printOut(job, preview, context.mainWindow);
}

} // namespace print
