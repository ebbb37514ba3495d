#pragma once

#include "db/Connection.h"

#include <QString>
#include <QTextCursor>

#include <memory>
#include <optional>

class QTextDocument;

namespace db {
class Connection;
struct UiTextRow;
} // namespace db

namespace card {

// Composes intervention cards into a QTextDocument (the hidden card box), in one language with that
// language's UI texts. A failure stops composing, leaves the document as far as it was written and
// comes back as false with a description; the composer never shows anything itself.
//
// The document is written at its end as at the insertion point of a rich-text editor: bold and
// underline apply to the text written after them; left indent, hanging indent, the tab stop and the
// bullet apply to the paragraph being written and carry over into the next one at a paragraph break.
// Database texts are always inserted as plain text.
//
// Composing one card is bound by the connection's time limit as a whole, the time spent writing
// its sentences included; past it the card fails as a query stopped for its time does.
class CardComposer
{
public:
    CardComposer(db::Connection& connection, const db::UiTextRow& uiTexts, qint16 languageCode);
    ~CardComposer();
    CardComposer(const CardComposer&) = delete;
    CardComposer& operator=(const CardComposer&) = delete;

    // Replaces the document by the full card of substance `id`.
    [[nodiscard]] bool initCard(QTextDocument& document, int id, QString* error = nullptr);
    // standAlone false: appends the card's heading and sentences to the card initCard has begun.
    // standAlone true: replaces the document by the card of code `tavc` alone.
    [[nodiscard]] bool initTav(QTextDocument& document, const QString& tavc, bool standAlone, QString* error = nullptr);

    // Empties `document` and gives it the card's fixed document settings (font, margins), so the
    // same card composed twice gives the same document.
    static void resetDocument(QTextDocument& document);

private:
    // Paragraph and character settings at the insertion point.
    struct Settings {
        bool bold = false;
        bool underline = false;
        int leftIndent = 0;
        int hangingIndent = 0;
        int tabStop = -1; // -1: no tab stop
        bool bullet = false;
    };

    void begin(QTextDocument& document);
    void applyParagraph();
    void setBold(bool on) { m_set.bold = on; }
    void setUnderline(bool on) { m_set.underline = on; }
    void setLeftIndent(int twips);
    void setHangingIndent(int twips);
    void setTabStop(int twips);
    void setBullet(bool on);
    void write(const QString& text);
    void paragraphBreak();

    [[nodiscard]] bool uiText(const QString& column, QString* text, QString* error) const;
    [[nodiscard]] bool writeField(const QString& uiColumn, const QString& value, QString* error);
    void writeBullet(const QString& text);
    void writeHeading(const QString& code, const QString& title);
    [[nodiscard]] bool composeTav(const QString& tavc, bool standAlone, const db::Deadline& deadline, QString* error);

    db::Connection& m_connection;
    const db::UiTextRow& m_uiTexts;
    qint16 m_language;

    // Prepared once per composer: a card is composed many times in a printout.
    db::Statement m_substanceQuery;
    db::Statement m_sentenceQuery;

    QTextCursor m_cursor;
    Settings m_set;
};

// The card code as the database stores it for `typed` (trimmed, any letter case), the exact
// spelling first; empty when no card sentence and no substance has that code, or when the database
// cannot be read (then with the reason in `error`).
std::optional<QString> storedCardCode(db::Connection& connection, const QString& typed, QString* error = nullptr);

// Label of a UI text: the part before the first "_" (the short form), without leading or trailing
// spaces.
QString shortUiText(const QString& text);
// `text` without leading and trailing spaces (only spaces: tabs and other characters stay).
QString trimSpaces(const QString& text);

} // namespace card
