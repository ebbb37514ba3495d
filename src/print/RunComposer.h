#pragma once

#include "card/CardComposer.h"
#include "db/UiTextRow.h"
#include "print/PrintJob.h"

namespace print {

// The card composer of one print run: the UI texts of the run's language are read once, at its
// start, so that the run keeps one language from its first card to its last.
class RunComposer
{
public:
    RunComposer(db::Connection& connection, qint16 languageCode);
    RunComposer(const RunComposer&) = delete;
    RunComposer& operator=(const RunComposer&) = delete;

    // The compose function of a PrintJob; valid as long as this composer lives.
    ComposeCard compose() { return composeWith(m_composer); }

private:
    db::UiTextRow m_uiTexts; // before the composer, which holds on to it
    card::CardComposer m_composer;
};

} // namespace print
