#pragma once

#include <QString>

#include <optional>

namespace print {

// What a print run prints. The numbers are those of the print selection's options and of the
// tool's --choice.
enum class PrintChoice {
    SubstanceList = 0,          // the complete list of substance data
    AllCards = 1,               // every card, once per card code
    AllSubstanceCards = 2,      // the card of every substance
    SelectedCards = 3,          // the cards of the substances the last search found, once per card code
    SelectedSubstanceCards = 4, // the card of every substance the last search found
};

// The choice numbered `number`; nothing for a number that names none.
constexpr std::optional<PrintChoice> printChoiceFromNumber(int number)
{
    if (number < int(PrintChoice::SubstanceList) || number > int(PrintChoice::SelectedSubstanceCards))
        return std::nullopt;
    return PrintChoice(number);
}

// Cards printed once per card code come in code order: these choices have no print order.
constexpr bool printsPerCardCode(PrintChoice choice)
{
    return choice == PrintChoice::AllCards || choice == PrintChoice::SelectedCards;
}

// These choices print what the most recent search found.
constexpr bool usesLastSearch(PrintChoice choice)
{
    return choice == PrintChoice::SelectedCards || choice == PrintChoice::SelectedSubstanceCards;
}

// The print selection's caption of `choice` ("Complete list of substance data", "All Vantoris", ...),
// which also titles the PDF file of its printout.
inline QString printChoiceCaption(PrintChoice choice)
{
    switch (choice) {
    case PrintChoice::SubstanceList:
        break;
    case PrintChoice::AllCards:
        return QStringLiteral("All Vantoris");
    case PrintChoice::AllSubstanceCards:
        return QStringLiteral("All Vantoris per substance");
    case PrintChoice::SelectedCards:
        return QStringLiteral("Vantoris selected");
    case PrintChoice::SelectedSubstanceCards:
        return QStringLiteral("Vantoris per substance selected");
    }
    return QStringLiteral("Complete list of substance data");
}

} // namespace print
