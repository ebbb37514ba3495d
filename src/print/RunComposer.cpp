#include "card/CardComposer.h"
#include "print/PrintJob.h"
#include "print/RunComposer.h"

#include <QTextDocument>

namespace print {

// Kept apart from the printouts so that they can be built and tried with any composer.
ComposeCard composeWith(card::CardComposer& composer)
{
    return [&composer](QTextDocument& card, const QVariant& key, bool perCard, QString* error) {
        if (perCard)
            return composer.initTav(card, key.toString(), true, error);
        return composer.initCard(card, key.toInt(), error);
    };
}

RunComposer::RunComposer(db::Connection& connection, qint16 languageCode)
    : m_uiTexts(db::UiTextRow::load(connection, languageCode)), m_composer(connection, m_uiTexts, languageCode)
{
}

} // namespace print
