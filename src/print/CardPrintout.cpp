#include "print/CardPrintout.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"

#include <QTextDocument>

#include <memory>

namespace print {

CardSelection cardSelection(PrintChoice choice, int order, qint16 languageCode,
                            const std::optional<search::Condition>& lastSearch)
{
    CardSelection selection;
    // The language code is a number the program holds; the search's values stay bound.
    const QString named = QStringLiteral("FROM Substances AS s, Titles AS t "
                                         "WHERE s.TitleRef = t.TitleRef AND t.LanguageCode = %1")
                              .arg(languageCode);
    const QString matching = lastSearch && !lastSearch->sql.isEmpty()
                                 ? QStringLiteral(" AND %1").arg(lastSearch->sql)
                                 : QString();
    // A substance without a name in the language has no card to compose (the card shows the name),
    // so the per-substance selections take named substances only.
    const QString hasName = QStringLiteral("EXISTS (SELECT 1 FROM Titles AS t WHERE t.TitleRef = s.TitleRef "
                                           "AND t.LanguageCode = %1)")
                                .arg(languageCode);
    // A substance without a card code has no card of its own to print once per code.
    const QString hasCode = QStringLiteral("s.Reference IS NOT NULL AND s.Reference <> ''");

    switch (choice) {
    case PrintChoice::AllCards:
        selection.sql = QStringLiteral("SELECT DISTINCT s.Reference FROM Substances AS s WHERE %1 "
                                       "ORDER BY s.Reference")
                            .arg(hasCode);
        selection.perCard = true;
        break;
    case PrintChoice::AllSubstanceCards:
        if (order == 1) {
            selection.sql = QStringLiteral("SELECT DISTINCT s.ID, t.TitleName %1 ORDER BY t.TitleName COLLATE UI")
                                .arg(named);
        } else {
            selection.sql = QStringLiteral("SELECT DISTINCT s.ID, s.NumberValue FROM Substances AS s WHERE %1 "
                                           "ORDER BY s.NumberValue")
                                .arg(hasName);
        }
        break;
    case PrintChoice::SelectedCards:
    case PrintChoice::SelectedSubstanceCards:
        if (!lastSearch)
            return selection;
        selection.values = lastSearch->values;
        if (choice == PrintChoice::SelectedCards) {
            selection.sql = QStringLiteral("SELECT DISTINCT s.Reference %1%2 AND %3 ORDER BY s.Reference")
                                .arg(named, matching, hasCode);
            selection.perCard = true;
        } else if (order == 1) {
            selection.sql = QStringLiteral("SELECT DISTINCT s.ID, t.TitleName %1%2 ORDER BY t.TitleName COLLATE UI")
                                .arg(named, matching);
        } else {
            selection.sql = QStringLiteral("SELECT DISTINCT s.ID, s.NumberValue %1%2 ORDER BY s.NumberValue")
                                .arg(named, matching);
        }
        break;
    case PrintChoice::SubstanceList:
    default:
        return selection;
    }
    selection.valid = true;
    return selection;
}

bool printCards(PrintDocument& document, db::Connection& connection, const CardSelection& selection,
                const ComposeCard& compose, common::ProgressReporter& progress, QString* failure)
{
    if (failure)
        failure->clear();
    if (!selection.valid || !compose)
        return cancelPrintout(document, failure, QStringLiteral("there are no cards to select for this choice."));

    // The whole selection is read before the first card: the composer runs statements of its own
    // on the same connection.
    QVariantList keys;
    {
        db::Statement query = connection.prepare(selection.sql);
        if (!query.isValid())
            return cancelPrintout(document, failure, db::unreadableDatabaseMessage(query.lastError()));
        for (int i = 0; i < selection.values.size(); ++i)
            query.bind(i + 1, selection.values.at(i));
        while (query.next())
            keys.append(selection.perCard ? QVariant(query.text(0)) : QVariant(query.integer(0)));
        if (query.hasError())
            return cancelPrintout(document, failure, db::unreadableDatabaseMessage(query.lastError()));
    }

    document.startDocument();
    if (keys.isEmpty()) {
        document.endDocument();
        return true;
    }
    if (printCancelled())
        return cancelPrintout(document);

    const qint64 total = keys.size();
    const QString what = selection.perCard ? QStringLiteral("Card") : QStringLiteral("Substance");
    for (qint64 i = 1; i <= total; ++i) {
        if (stopRequested(progress, QStringLiteral("%1 %2 of %3").arg(what).arg(i).arg(total)))
            return cancelPrintout(document);

        // The time limit of the connection covers composing the card and laying it out.
        const db::Deadline deadline(connection.queryTimeLimit());
        // Each card is composed into a document of its own, which the print document keeps as
        // it is: a section of its own, laid out alone.
        auto card = std::make_unique<QTextDocument>();
        card->setUndoRedoEnabled(false);
        QString error;
        if (!compose(*card, keys.at(i - 1), selection.perCard, &error)) {
            if (error.isEmpty())
                error = QStringLiteral("%1 %2 of %3 cannot be composed.").arg(what).arg(i).arg(total);
            return cancelPrintout(document, failure, error);
        }

        if (stopRequested(progress))
            return cancelPrintout(document);

        if (i > 1)
            document.newPage();
        // The card names itself (its substance and UN number, or its code) for the running lines.
        QString caption = card->metaInformation(QTextDocument::DocumentTitle);
        if (caption.isEmpty())
            caption = keys.at(i - 1).toString();
        document.setCaption(caption, true);
        document.appendDocument(std::move(card));
        if (!document.layOutWithin(deadline))
            return cancelPrintout(document, failure, db::unreadableDatabaseMessage(db::queryTimeoutMessage()));
    }
    document.endDocument();
    return true;
}

} // namespace print
