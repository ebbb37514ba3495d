#pragma once

#include <QString>

class QTextDocument;

namespace db {
class Connection;
struct UiTextRow;
} // namespace db

namespace card {

// Composes intervention cards into a QTextDocument (the hidden card box), in one language with that
// language's UI texts. A failure stops composing, leaves the document as far as it was written and
// comes back as false with a description; the composer never shows anything itself.
class CardComposer
{
public:
    CardComposer(db::Connection& connection, const db::UiTextRow& uiTexts, qint16 languageCode);

    // Replaces the document by the full card of substance `id`.
    [[nodiscard]] bool initCard(QTextDocument& document, int id, QString* error = nullptr);
    // standAlone false: appends the card's heading and sentences to the card initCard has begun.
    // standAlone true: replaces the document by the card of code `tavc` alone.
    [[nodiscard]] bool initTav(QTextDocument& document, const QString& tavc, bool standAlone, QString* error = nullptr);

private:
    db::Connection& m_connection;
    const db::UiTextRow& m_uiTexts;
    qint16 m_language;
};

} // namespace card
