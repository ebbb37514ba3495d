#pragma once

#include "print/CardPrintout.h"
#include "search/SearchCriteria.h"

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
};

// Builds the document of `job` in `document`. False when the run was cancelled or failed (then
// printCancelled() is set and no document is left) or the choice is unknown.
bool buildPrintout(PrintDocument& document, const PrintJob& job, ProgressReporter& progress);

// Composes cards with `composer`: initTav stand-alone per card code, initCard per substance.
ComposeCard composeWith(card::CardComposer& composer);

} // namespace print
