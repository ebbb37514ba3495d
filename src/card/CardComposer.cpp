#include "card/CardComposer.h"

#include "card/CardFormat.h"
#include "common/Twips.h"
#include "db/DatabaseChecks.h"
#include "db/UiTextRow.h"
#include "db/UnNumber.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextList>

namespace card {

namespace {

// Card layout in twips.
constexpr int fieldTab = 2500;
constexpr int fieldIndent = 100;
constexpr int fieldHanging = 2400;
constexpr int standAloneTab = 1000;
constexpr int bulletHanging = 250;
constexpr int headingTab = 550;
constexpr int headingIndent = 100;
constexpr int headingHanging = 350;
constexpr int itemTab = 450;
constexpr int itemIndent = 200;

bool fail(QString* error, const QString& description)
{
    if (error)
        *error = description;
    return false;
}

// A query that failed: said as every reader of the program says it.
bool failRead(QString* error, const QString& reason)
{
    return fail(error, db::unreadableDatabaseMessage(reason));
}

bool failNoUiTexts(QString* error, const db::UiTextRow& uiTexts, qint16 language)
{
    if (!uiTexts.readError.isEmpty())
        return failRead(error, uiTexts.readError);
    return fail(error, QStringLiteral("Language %1 has no UI texts.").arg(language));
}

// Resets a statement when composing leaves it, so that no read stays open on the database.
struct ResetOnExit {
    db::Statement& statement;
    ~ResetOnExit() { statement.reset(); }
};

// Longer than this, a run of text that offers no place to break a line is no word of a card.
constexpr qsizetype longestUnbrokenRun = 200;

// `text` with a soft hyphen between the characters of every run longer than longestUnbrokenRun
// that offers no place to break a line. Qt's line breaker measures such a run to its end again for
// every line it fills, which costs the square of its length: minutes for a crafted text of a few
// hundred thousand characters. With a place to break between any two characters each line costs
// its own length; the lines fill as "anywhere" fills them, and a hyphen shows where the run goes
// on. (A zero-width space would do as well but for its glyph, which fonts lack: the fallback
// font makes the lines taller.) Words of real cards are far shorter and stay exactly as they are.
QString breakableRuns(const QString& text)
{
    if (text.size() <= longestUnbrokenRun)
        return text;
    // A blank is always a place to break: a text whose blanks come often enough, as in every text of
    // a real card, needs no closer look.
    qsizetype sinceBlank = 0;
    bool longStretch = false;
    for (const QChar c : text) {
        sinceBlank = c.isSpace() ? 0 : sinceBlank + 1;
        if (sinceBlank > longestUnbrokenRun) {
            longStretch = true;
            break;
        }
    }
    if (!longStretch)
        return text;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    QString out;
    qsizetype copied = 0;
    qsizetype runStart = 0;
    for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
        if (at - runStart > longestUnbrokenRun) {
            if (out.isNull())
                out.reserve(text.size() * 2);
            out += QStringView(text).mid(copied, runStart - copied);
            for (qsizetype i = runStart; i < at; ++i) {
                // Between two characters as the reader sees them, never inside one, and not beside
                // the blank that may end the run.
                characters.setPosition(i);
                if (i > runStart && characters.isAtBoundary() && !text.at(i).isSpace() && !text.at(i - 1).isSpace())
                    out += QChar(QChar::SoftHyphen);
                out += text.at(i);
            }
            copied = at;
        }
        runStart = at;
    }
    if (out.isNull())
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// A database text as one paragraph's text: line breaks inside it become line breaks within the
// paragraph, so a stray break can never start a paragraph (or a bullet) of its own.
QString paragraphText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : out) {
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    }
    return breakableRuns(out);
}

// The first three characters of a heading text, never splitting a character outside the basic plane.
qsizetype headingCodeLength(const QString& text)
{
    qsizetype n = qMin<qsizetype>(3, text.size());
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        ++n;
    return n;
}

} // namespace

QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

QString shortUiText(const QString& text)
{
    const qsizetype underscore = text.indexOf(u'_');
    return trimSpaces(underscore >= 0 ? text.left(underscore) : text);
}

CardComposer::CardComposer(db::Connection& connection, const db::UiTextRow& uiTexts, qint16 languageCode)
    : m_connection(connection), m_uiTexts(uiTexts), m_language(languageCode)
{
}

CardComposer::~CardComposer() = default;

void CardComposer::resetDocument(QTextDocument& document)
{
    document.clear();
    document.setMetaInformation(QTextDocument::DocumentTitle, QString());
    document.setUndoRedoEnabled(false);
    QFont font(cardFontFamily());
    font.setPointSizeF(cardFontPointSize);
    document.setDefaultFont(font);
    document.setDocumentMargin(4);
    document.setIndentWidth(40);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

void CardComposer::begin(QTextDocument& document)
{
    resetDocument(document);
    m_cursor = QTextCursor(&document);
    m_set = Settings();
    applyParagraph();
}

void CardComposer::applyParagraph()
{
    QTextBlockFormat format = m_cursor.blockFormat();
    // A bulleted paragraph's text and later lines start at left + hanging; the list draws the
    // bullet just before the text. Any other paragraph starts at left, later lines at left + hanging.
    format.setLeftMargin(common::toPixelsExact(m_set.leftIndent + m_set.hangingIndent));
    format.setTextIndent(m_set.bullet ? 0.0 : -common::toPixelsExact(m_set.hangingIndent));
    // Qt measures tab positions from where the line starts, a card from the left edge: the first
    // line, which holds the tabs of labels and headings, starts at the left indent (at left + hanging
    // with a bullet).
    QList<QTextOption::Tab> tabs;
    const int firstLine = m_set.leftIndent + (m_set.bullet ? m_set.hangingIndent : 0);
    if (m_set.tabStop > firstLine)
        tabs.append(QTextOption::Tab(common::toPixelsExact(m_set.tabStop - firstLine), QTextOption::LeftTab));
    format.setTabPositions(tabs);
    format.setProperty(LeftIndentTwips, m_set.leftIndent);
    format.setProperty(HangingIndentTwips, m_set.hangingIndent);
    if (m_set.tabStop >= 0)
        format.setProperty(TabStopTwips, m_set.tabStop);
    else
        format.clearProperty(TabStopTwips);
    format.setProperty(BulletOn, m_set.bullet);
    m_cursor.setBlockFormat(format);
}

void CardComposer::setLeftIndent(int twips)
{
    m_set.leftIndent = twips;
    applyParagraph();
}

void CardComposer::setHangingIndent(int twips)
{
    m_set.hangingIndent = twips;
    applyParagraph();
}

void CardComposer::setTabStop(int twips)
{
    m_set.tabStop = twips;
    applyParagraph();
}

void CardComposer::setBullet(bool on)
{
    m_set.bullet = on;
    QTextBlock block = m_cursor.block();
    QTextList* list = block.textList();
    if (on && !list) {
        // Bulleted items written one after another form one list.
        QTextList* previous = block.previous().isValid() ? block.previous().textList() : nullptr;
        if (previous) {
            previous->add(block);
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(QTextListFormat::ListDisc);
            listFormat.setIndent(0);
            m_cursor.createList(listFormat);
        }
    } else if (!on && list) {
        list->remove(block);
    }
    applyParagraph();
}

void CardComposer::write(const QString& text)
{
    QTextCharFormat format;
    format.setFontFamilies({cardFontFamily()});
    format.setFontPointSize(cardFontPointSize);
    format.setFontWeight(m_set.bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(m_set.underline);
    m_cursor.insertText(paragraphText(text), format);
}

void CardComposer::paragraphBreak()
{
    // The new paragraph takes over the current paragraph settings (and list membership).
    m_cursor.insertBlock();
}

bool CardComposer::uiText(const QString& column, QString* text, QString* error) const
{
    if (!m_uiTexts.present)
        return failNoUiTexts(error, m_uiTexts, m_language);
    const std::optional<QString> value = m_uiTexts.text(column);
    if (!value)
        return fail(error, QStringLiteral("Language %1 has no UI text \"%2\".").arg(m_language).arg(column));
    *text = *value;
    return true;
}

bool CardComposer::writeField(const QString& uiColumn, const QString& value, QString* error)
{
    QString label;
    if (!uiText(uiColumn, &label, error))
        return false;
    setBold(true);
    write(shortUiText(label));
    setBold(false);
    write(QStringLiteral("\t") + trimSpaces(value));
    paragraphBreak();
    return true;
}

void CardComposer::writeBullet(const QString& text)
{
    setBullet(true);
    setHangingIndent(bulletHanging);
    write(text);
    paragraphBreak();
    setBullet(false);
}

void CardComposer::writeHeading(const QString& code, const QString& title)
{
    setTabStop(headingTab);
    paragraphBreak();
    setLeftIndent(headingIndent);
    setHangingIndent(headingHanging);
    setBold(true);
    write(code + QLatin1Char('\t'));
    setUnderline(true);
    write(title);
    setUnderline(false);
    setBold(false);
    paragraphBreak();
    setTabStop(itemTab);
    setLeftIndent(itemIndent);
}

bool CardComposer::initCard(QTextDocument& document, int id, QString* error)
{
    const db::Deadline deadline(m_connection.queryTimeLimit());
    begin(document);
    setTabStop(fieldTab);
    setLeftIndent(fieldIndent);
    setHangingIndent(fieldHanging);

    if (!m_uiTexts.present)
        return failNoUiTexts(error, m_uiTexts, m_language);

    if (!m_substanceQuery.isValid()) {
        m_substanceQuery = m_connection.prepare(QStringLiteral(
            "select t.TitleName, s.NumberValue, s.HIN, s.Label, s.Class, s.Reference, s.DefaultValue, s.CC, s.PG "
            "from Substances s join Titles t on t.TitleRef = s.TitleRef "
            "where s.ID = ?1 and t.LanguageCode = ?2 limit 1"));
        if (!m_substanceQuery.isValid())
            return failRead(error, m_connection.lastError());
    }
    db::Statement& q = m_substanceQuery;
    ResetOnExit resetQuery{q};
    q.reset();
    q.bind(1, id);
    q.bind(2, int(m_language));
    if (!q.next()) {
        if (q.hasError())
            return failRead(error, q.lastError());
        return fail(error, QStringLiteral("No substance has the identifier %1 and a name in language %2.")
                               .arg(id)
                               .arg(m_language));
    }

    static const char* const required[] = {"TitleName", "NumberValue", "HIN", "Label", "Class", "Reference"};
    for (int column = 0; column < 6; ++column) {
        if (q.isNull(column))
            return fail(error, QStringLiteral("Substance %1 has no %2.").arg(id).arg(QLatin1String(required[column])));
    }
    const QString name = q.text(0);
    const QString unNumber = db::formatUnNumber(q.integer(1));
    const QString hin = q.text(2);
    const QString label = q.text(3);
    const QString adrClass = q.text(4);
    const QString cardCode = q.text(5);
    const bool isDefault = !q.isNull(6) && q.integer(6) != 0;
    const QString cc = q.isNull(7) ? QString() : q.text(7);
    const QString pg = q.isNull(8) ? QString() : q.text(8);
    q.reset();

    QString defaultText;
    if (!uiText(isDefault ? QStringLiteral("Default1") : QStringLiteral("Default2"), &defaultText, error))
        return false;

    const std::pair<const char*, QString> fields[] = {
        {"Substance", name}, {"UNNumber", unNumber}, {"HIN", hin},   {"ADRLabel", label},       {"ADRClass", adrClass},
        {"CC", cc},          {"PG", pg},             {"TAVC", cardCode}, {"Default", defaultText},
    };
    // What the card is about, for a printed page that has to say so.
    document.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("%1 (UN %2)").arg(name, unNumber));
    for (const auto& [column, value] : fields) {
        if (!writeField(QLatin1String(column), value, error))
            return false;
    }
    paragraphBreak();
    paragraphBreak();
    return composeTav(trimSpaces(cardCode), false, deadline, error);
}

bool CardComposer::initTav(QTextDocument& document, const QString& tavc, bool standAlone, QString* error)
{
    const db::Deadline deadline(m_connection.queryTimeLimit());
    if (standAlone) {
        begin(document);
        setTabStop(standAloneTab);
        setLeftIndent(fieldIndent);
    } else if (m_cursor.isNull() || m_cursor.document() != &document) {
        // Appending to a card begun elsewhere: take the settings of its last paragraph.
        m_cursor = QTextCursor(&document);
        m_cursor.movePosition(QTextCursor::End);
        const QTextBlockFormat f = m_cursor.blockFormat();
        m_set = Settings();
        m_set.leftIndent = f.intProperty(LeftIndentTwips);
        m_set.hangingIndent = f.intProperty(HangingIndentTwips);
        m_set.tabStop = f.hasProperty(TabStopTwips) ? f.intProperty(TabStopTwips) : -1;
        m_set.bullet = f.boolProperty(BulletOn);
    }
    return composeTav(tavc, standAlone, deadline, error);
}

bool CardComposer::composeTav(const QString& tavc, bool standAlone, const db::Deadline& deadline, QString* error)
{
    QString heading;
    if (!uiText(QStringLiteral("TAV"), &heading, error))
        return false;
    setBold(true);
    setHangingIndent(0);
    write(heading);
    paragraphBreak();
    setBold(false);

    QString cardCode = tavc;
    if (standAlone) {
        setHangingIndent(fieldHanging);
        if (!writeField(QStringLiteral("TAVC"), tavc, error))
            return false;
        cardCode = trimSpaces(tavc);
        QString label;
        if (uiText(QStringLiteral("TAVC"), &label, nullptr))
            m_cursor.document()->setMetaInformation(QTextDocument::DocumentTitle,
                                                    shortUiText(label) + QLatin1Char(' ') + cardCode);
        setHangingIndent(0);
    }

    if (!m_sentenceQuery.isValid()) {
        // Ties in the display order keep the order the rows were stored in. Language 0 holds the
        // database date, never card text; saying so lets the sentence key (which leaves it out) serve.
        m_sentenceQuery = m_connection.prepare(QStringLiteral(
            "select c.SentenceRef, s.SentenceName from SentenceCodes c "
            "join Sentences s on s.SentenceRef = c.SentenceRef and s.LanguageCode <> 0 "
            "where c.Reference = ?1 and s.LanguageCode = ?2 "
            "order by c.DisplayOrder, c.rowid"));
        if (!m_sentenceQuery.isValid())
            return failRead(error, m_connection.lastError());
    }
    db::Statement& q = m_sentenceQuery;
    ResetOnExit resetQuery{q};
    q.reset();
    q.bind(1, cardCode);
    q.bind(2, int(m_language));
    while (q.next()) {
        // The time spent writing the sentences counts, not only the time of the query.
        if (deadline.passed())
            return failRead(error, db::queryTimeoutMessage());
        if (q.isNull(0))
            return fail(error, QStringLiteral("A sentence of card %1 has no reference.").arg(cardCode));
        const QString reference = q.text(0);
        const bool hasText = !q.isNull(1);
        const QString text = q.text(1);
        if (reference.startsWith(u'T')) {
            paragraphBreak();
            write(text);
            paragraphBreak();
            paragraphBreak();
        } else if (reference.contains(QLatin1String("00"))) {
            if (!hasText)
                return fail(error, QStringLiteral("Sentence %1 of card %2 has no text.").arg(reference, cardCode));
            const qsizetype n = headingCodeLength(text);
            writeHeading(text.left(n), trimSpaces(text.mid(n)));
        } else {
            if (!hasText)
                return fail(error, QStringLiteral("Sentence %1 of card %2 has no text.").arg(reference, cardCode));
            writeBullet(text);
        }
    }
    if (q.hasError())
        return failRead(error, q.lastError());
    return true;
}

std::optional<QString> storedCardCode(db::Connection& connection, const QString& typed, QString* error)
{
    // As the criteria take a code: trimmed, any letter case. A code is a card when a sentence or a
    // substance names it.
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    for (const char* sql : {"select Reference from SentenceCodes where Reference = ? collate nocase "
                            "order by Reference = ? desc limit 1",
                            "select Reference from Substances where Reference = ? collate nocase "
                            "order by Reference = ? desc limit 1"}) {
        db::Statement s = connection.prepare(QString::fromLatin1(sql));
        s.bind(1, code).bind(2, code);
        if (s.next())
            return s.text(0);
        if ((s.hasError() || !s.isValid()) && error) {
            *error = s.lastError().isEmpty() ? connection.lastError() : s.lastError();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace card
