#pragma once

#include "print/PrintChoice.h"
#include "search/SearchCriteria.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class QTextDocument;

namespace common {
class ProgressReporter;
}

namespace db {
class Connection;
}

namespace print {

class PrintDocument;

// The rows naming the cards to print, in print order: card codes (perCard) or substance
// identifiers. The first column of each row is the key; user text travels only in `values`.
struct CardSelection {
    QString sql;
    QVariantList values;
    bool perCard = false;
    bool valid = false; // false for a choice that has no card selection
};

// The selection for a choice of cards and the order (0 UN number, 1 name). The choices that use
// the last search are restricted by `lastSearch`, the condition of the most recent search; without
// one they select nothing. The substance list has no card selection.
CardSelection cardSelection(PrintChoice choice, int order, qint16 languageCode,
                            const std::optional<search::Condition>& lastSearch);

// Composes one card into `card` (replacing what it held): the card of code key.toString() alone
// when perCard, else the card of substance key.toInt(). False with a description when it cannot.
using ComposeCard = std::function<bool(QTextDocument& card, const QVariant& key, bool perCard, QString* error)>;

// Prints one card per row of `selection`, each on a page of its own. Builds a complete document
// in `document`; on cancellation or failure sets printCancelled(), discards the document and
// returns false; `failure`, when given, then says what failed (it stays empty when the user stopped
// the run). An empty selection leaves an empty complete document.
bool printCards(PrintDocument& document, db::Connection& connection, const CardSelection& selection,
                const ComposeCard& compose, common::ProgressReporter& progress, QString* failure = nullptr);

} // namespace print
