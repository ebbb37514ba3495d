#pragma once

#include "print/CardPrintout.h"
#include "search/SearchCriteria.h"

#include <optional>

namespace card {
class CardComposer;
}

namespace print {

// What a print run prints: the print choice (0 substance list, 1 to 4 cards), the order
// (0 UN number, 1 name) and what the printouts read.
struct PrintJob {
    db::Connection* connection = nullptr;
    qint16 languageCode = 0;
    int choice = 0;
    int order = 0;
    std::optional<search::Condition> lastSearch; // the most recent search, for choices 3 and 4
    ComposeCard compose;                         // for choices 1 to 4
};

// Builds the document of `job` in `document`. False when the run was cancelled or failed (then
// printCancelled() is set and no document is left) or the choice is unknown.
bool buildPrintout(PrintDocument& document, const PrintJob& job, ProgressReporter& progress);

// Composes cards with `composer`: initTav stand-alone per card code, initCard per substance.
ComposeCard composeWith(card::CardComposer& composer);

} // namespace print
