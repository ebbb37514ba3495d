#include "search/QuickFindIndex.h"

#include "db/Connection.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace search {

namespace {

// ---------------------------------------------------------------------------------------------
// Folding

struct FoldedChar {
    char16_t c[3] = {};
    quint8 n = 0; // 0: the character disappears (a combining accent)
};

FoldedChar foldedOf(std::initializer_list<char16_t> chars)
{
    FoldedChar f;
    for (const char16_t c : chars)
        f.c[f.n++] = c;
    return f;
}

FoldedChar computeFold(char16_t ch)
{
    // Letters that are not a base letter plus an accent, spelt as a reader without them would.
    switch (ch) {
    case 0x00DF: // ß
    case 0x1E9E: // ẞ
        return foldedOf({u's', u's'});
    case 0x00C6: // Æ
    case 0x00E6:
        return foldedOf({u'a', u'e'});
    case 0x0152: // Œ
    case 0x0153:
        return foldedOf({u'o', u'e'});
    case 0x00D8: // Ø
    case 0x00F8:
        return foldedOf({u'o'});
    case 0x0141: // Ł
    case 0x0142:
        return foldedOf({u'l'});
    case 0x0110: // Đ
    case 0x0111:
    case 0x00D0: // Ð
    case 0x00F0:
        return foldedOf({u'd'});
    case 0x00DE: // Þ
    case 0x00FE:
        return foldedOf({u't', u'h'});
    case 0x0131: // dotless i
        return foldedOf({u'i'});
    default:
        break;
    }
    if (QChar::isSurrogate(ch))
        return foldedOf({ch});
    // The (compatibility) decomposition splits accents off, and ligatures such as "ﬁ" apart; the
    // accents go, the rest is case-folded.
    FoldedChar f;
    auto add = [&f](char32_t c, auto& self) -> void {
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty()) {
            if (!QChar::isMark(c) && f.n < 3)
                f.c[f.n++] = char16_t(QChar::toCaseFolded(c));
            return;
        }
        for (const QChar part : parts)
            self(part.unicode(), self);
    };
    add(ch, add);
    return f;
}

// Folds of the alphabets names are written in, computed once; other characters on the way.
class FoldTable
{
public:
    static constexpr char16_t tableEnd = 0x3000;

    FoldTable() : m_table(tableEnd)
    {
        for (char16_t ch = 0; ch < tableEnd; ++ch)
            m_table[ch] = computeFold(ch);
    }

    FoldedChar fold(char16_t ch) const { return ch < tableEnd ? m_table[ch] : computeFold(ch); }

    static const FoldTable& instance()
    {
        static const FoldTable table;
        return table;
    }

private:
    std::vector<FoldedChar> m_table;
};

// What a character is for telling a name from its description (see weighTitleWords), looked up
// in a table like the folds: a letter or digit, a letter, a lower-case letter that has a capital
// of its own (ß has none), a decimal digit.
constexpr quint8 charWord = 1;
constexpr quint8 charLetter = 2;
constexpr quint8 charLower = 4;
constexpr quint8 charDigit = 8;

quint8 computeKind(char16_t ch)
{
    const QChar c(ch);
    quint8 kind = 0;
    if (c.isLetterOrNumber())
        kind |= charWord;
    if (c.isLetter())
        kind |= charLetter;
    if (c.isLower() && c.toUpper() != c)
        kind |= charLower;
    if (c.isDigit())
        kind |= charDigit;
    return kind;
}

class KindTable
{
public:
    KindTable() : m_table(FoldTable::tableEnd)
    {
        for (char16_t ch = 0; ch < FoldTable::tableEnd; ++ch)
            m_table[ch] = computeKind(ch);
    }

    quint8 kind(char16_t ch) const { return ch < FoldTable::tableEnd ? m_table[ch] : computeKind(ch); }
    // The table itself, for loops over many characters.
    const quint8* table() const { return m_table.data(); }

    static const KindTable& instance()
    {
        static const KindTable table;
        return table;
    }

private:
    std::vector<quint8> m_table;
};

bool isBlank(char16_t ch)
{
    if (ch < 128)
        return ch <= 32 || ch == 127;
    const QChar c(ch);
    return c.isSpace() || c.category() == QChar::Other_Control;
}

bool isWordChar(char16_t ch)
{
    if (ch < 128)
        return (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z');
    return QChar(ch).isLetterOrNumber();
}

// Appends the folded form of `text` to `out`.
void appendFolded(QStringView text, QString& out)
{
    const FoldTable& table = FoldTable::instance();
    const qsizetype begin = out.size();
    // A character folds to at most three; the text is cut to its length at the end.
    out.resize(begin + text.size() * 3);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data()) + begin;
    char16_t* to = start;
    bool blankPending = false;
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (isBlank(ch)) {
            blankPending = to != start;
            continue;
        }
        if (ch < 128) {
            if (blankPending)
                *to++ = u' ';
            blankPending = false;
            *to++ = ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch;
            continue;
        }
        const FoldedChar f = table.fold(ch);
        if (f.n == 0)
            continue;
        if (blankPending)
            *to++ = u' ';
        blankPending = false;
        for (int i = 0; i < f.n; ++i)
            *to++ = f.c[i];
    }
    out.resize(begin + (to - start));
}

void foldInto(QStringView text, QString& out)
{
    out.clear();
    out.reserve(text.size() + 8);
    appendFolded(text, out);
}

// Calls `take(start, length)` for every word of folded text.
template <typename Take>
void forEachWord(QStringView folded, Take take)
{
    const qsizetype n = folded.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && !isWordChar(folded[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < n && isWordChar(folded[i].unicode()))
            ++i;
        if (i > start)
            take(start, i - start);
    }
}

// Appends folded text with the spellings of one word made one: "f" is written "ph" (SULFUR and
// SULPHUR, "fosgene" and PHOSGENE are the same word) and "ae", "oe", "ue" lose their "e" (German
// typed without umlauts: "saeure" for SÄURE, which folds to "saure"). "f" becomes "ph" rather than
// the other way round so that every beginning of a word, "sulp" too, is a beginning of the word
// respelt. Names and typed text are respelt alike; only letters change, never a word's bounds.
void appendRespelt(QStringView folded, QString& out)
{
    const qsizetype begin = out.size();
    const qsizetype n = folded.size();
    out.resize(begin + 2 * n); // "f" becomes two letters, nothing more
    char16_t* const start = reinterpret_cast<char16_t*>(out.data()) + begin;
    char16_t* to = start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = folded[i].unicode();
        if (c == u'f') {
            *to++ = u'p';
            *to++ = u'h';
            continue;
        }
        *to++ = c;
        if ((c == u'a' || c == u'o' || c == u'u') && i + 1 < n && folded[i + 1] == u'e')
            ++i;
    }
    out.resize(begin + (to - start));
}

// Appends `text` folded and respelt in one pass, as appendRespelt(foldText(text)) would: what the
// names are indexed as.
void appendFoldedRespelt(QStringView text, QString& out)
{
    const FoldTable& table = FoldTable::instance();
    const qsizetype begin = out.size();
    // A character folds to at most three, each respelt to at most two.
    out.resize(begin + text.size() * 6);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data()) + begin;
    char16_t* to = start;
    bool blankPending = false;
    bool mayDropE = false; // the letter written last is an "a", "o" or "u" that kept its "e"
    auto put = [&](char16_t c) {
        if (blankPending) {
            *to++ = u' ';
            blankPending = false;
            mayDropE = false;
        }
        if (c == u'e' && mayDropE) {
            mayDropE = false;
            return;
        }
        if (c == u'f') {
            *to++ = u'p';
            *to++ = u'h';
        } else {
            *to++ = c;
        }
        mayDropE = c == u'a' || c == u'o' || c == u'u';
    };
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (isBlank(ch)) {
            blankPending = to != start;
            continue;
        }
        if (ch < 128) {
            put(ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch);
            continue;
        }
        const FoldedChar f = table.fold(ch);
        for (int i = 0; i < f.n; ++i)
            put(f.c[i]);
    }
    out.resize(begin + (to - start));
}

QString respelt(QStringView folded)
{
    QString out;
    appendRespelt(folded, out);
    return out;
}

// The length of a respelt word as typed: "f" respelt "ph" does not make a word longer.
qsizetype typedLength(const QString& respeltWord)
{
    return respeltWord.size() - respeltWord.count(QStringLiteral("ph"));
}

// ---------------------------------------------------------------------------------------------
// Ranking

// Words typed beyond this many add nothing a reader could mean; they only cost time.
constexpr int maxQueryWords = 32;
// A word shorter than this is matched at the beginning of words only, not inside them.
constexpr int insideWordFrom = 3;
// A typed word that is a name's word with an ending ("weisser" for WEISS, "stabilisee" for
// STABILISÉ, "acids") is matched through a stem of at least this many letters.
constexpr int stemFrom = 4;

// How one typed word meets one word of a name; smaller is better.
constexpr quint8 wordEqual = 0;
constexpr quint8 wordPrefix = 1; // the typed word begins the word
constexpr quint8 wordStem = 2;   // the typed word is the word with an ending
constexpr quint8 wordInside = 3; // the typed word is part of the word
// Found only by allowing typing errors: wordTypo + 2 * (errors - 1), one more when only a
// beginning of the word comes that close (the word may still be being typed).
constexpr quint8 wordTypo = 4;
constexpr quint8 noMatch = 0xFF;

quint8 typoQuality(int errors, bool beginningOnly)
{
    return quint8(wordTypo + 2 * (errors - 1) + (beginningOnly ? 1 : 0));
}

int errorsOf(quint8 quality)
{
    return quality >= wordTypo && quality != noMatch ? (quality - wordTypo) / 2 + 1 : 0;
}

// Met as a whole word, with or without typing errors.
bool isWholeWord(quint8 quality)
{
    return quality == wordEqual || (quality >= wordTypo && quality != noMatch && (quality - wordTypo) % 2 == 0);
}

// The typing errors a typed word may carry. Up to three letters none (one in a query of several
// words, whose other words narrow it down), from four letters one, from eight two. In a short word
// typed alone, only a letter left out or two letters swapped count as errors: a wrong or an extra
// letter there too often makes another real word ("milch" is not MISCH-, "beton" not KETON-).
struct Tolerance {
    int errors = 0;
    bool dropsAndSwapsOnly = false;
};

Tolerance toleranceFor(qsizetype length, qsizetype typedWords)
{
    if (length >= 8)
        return {2, false};
    if (length >= 6)
        return {1, false};
    if (length >= 4)
        return {1, typedWords == 1};
    if (length == 3 && typedWords > 1)
        return {1, true};
    return {};
}

// How a name fits a query within its tier, each count the fewer the better.
struct NameFit {
    int errors = 0;    // typing errors; for a UN number: 0 when the HIN or the words typed with it
                       // fit too, 1 when they do not
    int partWords = 0; // typed words met only as a part of a word (a beginning, a stem, the inside)
    bool otherLanguage = false;
    int lettersLeft = 0; // letters left of the words typed words only begin: the shortest first
    // The name proper is its words in capitals, not its description in lower case ("with not more
    // than 2%"); its head the words before the first comma, bracket or description: HYDROGEN in
    // "HYDROGEN, COMPRESSED", HYDROGEN BROMIDE in "HYDROGEN BROMIDE, ANHYDROUS".
    int headLeft = 0; // words of the head no typed word met
    int nameLeft = 0; // words of the name proper no typed word met
    int nameWords = 0;
};

// A substance's best match so far, as one number that sorts best first: the tier, then the fields
// of NameFit in their order; ties go to UN number and ID.
quint64 rankKey(MatchTier tier, const NameFit& fit = {})
{
    auto field = [](int value, int bits) { return quint64(std::clamp(value, 0, (1 << bits) - 1)); };
    return (quint64(tier) << 60) | (field(fit.errors, 8) << 52) | (field(fit.partWords, 6) << 46)
        | (quint64(fit.otherLanguage ? 1 : 0) << 45) | (field(fit.lettersLeft, 8) << 37)
        | (field(fit.headLeft, 7) << 30) | (field(fit.nameLeft, 7) << 23) | (field(fit.nameWords, 7) << 16);
}

MatchTier tierOf(quint64 key)
{
    return MatchTier(key >> 60);
}

int errorsOf(quint64 key)
{
    return int((key >> 52) & 0xFF);
}

bool isOtherLanguage(quint64 key)
{
    return (key >> 45) & 1;
}

// The bits of a key below its tier and errors: how the name fits.
constexpr quint64 nameFitBits = (quint64(1) << 52) - 1;

constexpr quint64 notFound = std::numeric_limits<quint64>::max();

// Bits of titleWordFlags.
constexpr quint8 wordOfName = 1; // a word of the name proper (not of its description)
constexpr quint8 wordOfHead = 2;

// Numbers the distinct words of the titles as they are met: an open-addressing table of word
// numbers, hashed with FNV-1a (the words are views into one text and need no copies).
class WordNumbers
{
public:
    explicit WordNumbers(size_t expected)
    {
        size_t size = 1024;
        while (size < expected * 2)
            size *= 2;
        m_slots.assign(size, -1);
    }

    int number(QStringView word, std::vector<QStringView>& words)
    {
        if (words.size() * 2 >= m_slots.size())
            grow(words);
        size_t at = hash(word) & (m_slots.size() - 1);
        for (;;) {
            const int n = m_slots[at];
            if (n < 0) {
                m_slots[at] = int(words.size());
                words.push_back(word);
                return m_slots[at];
            }
            if (words[size_t(n)] == word)
                return n;
            at = (at + 1) & (m_slots.size() - 1);
        }
    }

private:
    static size_t hash(QStringView word)
    {
        quint64 h = 1469598103934665603ULL;
        for (const QChar c : word)
            h = (h ^ c.unicode()) * 1099511628211ULL;
        return size_t(h ^ (h >> 29));
    }

    void grow(const std::vector<QStringView>& words)
    {
        m_slots.assign(m_slots.size() * 2, -1);
        for (size_t n = 0; n < words.size(); ++n) {
            size_t at = hash(words[n]) & (m_slots.size() - 1);
            while (m_slots[at] >= 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = int(n);
        }
    }

    std::vector<int> m_slots;
};

} // namespace

QString foldText(QStringView text)
{
    QString out;
    foldInto(text, out);
    return out;
}

QStringList foldedWords(QStringView text)
{
    const QString folded = foldText(text);
    QStringList words;
    forEachWord(folded, [&](qsizetype start, qsizetype length) { words << folded.mid(start, length); });
    return words;
}

// ---------------------------------------------------------------------------------------------
// The index

struct QuickFindIndex::Data {
    struct Substance {
        qint64 id = 0;
        qint64 un = -1; // -1: no UN number
        int group = -1;
        QStringList cells; // the result columns in default order; the name cell stays empty
    };
    struct Title {
        int group = 0;
        int language = 0;
        QString name;
    };

    bool built = false;
    QString error;

    std::vector<Substance> substances; // by UN number, then ID
    QHash<qint64, int> substanceById;
    // Substances and titles of one title reference (a "group"), as ranges of the lists below.
    std::vector<int> groupSubstanceBegin;
    std::vector<int> groupSubstances;
    std::vector<int> groupTitleBegin;
    std::vector<Title> titles; // by group, then language

    // Distinct words of all names, folded and respelt (appendRespelt), sorted; each with the titles
    // it occurs in.
    std::vector<QStringView> words; // into wordText
    std::vector<int> commonPrefix; // with the word before
    int longestWord = 0;
    QString wordText; // every word after a \x01, for finding text inside words
    std::vector<int> wordStart;
    std::vector<int> postingBegin;
    std::vector<int> postings;
    // Each title's words in order, and for each whether it belongs to the name proper and its head
    // (wordOfName, wordOfHead).
    std::vector<int> titleWordBegin;
    std::vector<int> titleWords;
    std::vector<quint8> titleWordFlags;
    // Each title folded whole, punctuation kept, after a \x01: text that has no word at all.
    QString titleText;
    std::vector<int> titleTextStart;

    // Folded codes without blanks.
    QHash<QString, std::vector<int>> byHin;
    QHash<QString, std::vector<int>> byLabel; // the whole label and each of its "+" parts
    QHash<QString, std::vector<int>> byCardCode;

    // Per substance during one query.
    struct Ranking {
        std::vector<quint64> best;
        std::vector<int> title; // the title that gave the best key; -1 for a code
        explicit Ranking(size_t n) : best(n, notFound), title(n, -1) {}
        void offer(int substance, quint64 key, int byTitle)
        {
            if (key < best[substance]) {
                best[substance] = key;
                title[substance] = byTitle;
            }
        }
    };

    void offerTitle(Ranking& ranking, int title, quint64 key) const
    {
        const int group = titles[size_t(title)].group;
        for (int i = groupSubstanceBegin[size_t(group)]; i < groupSubstanceBegin[size_t(group) + 1]; ++i)
            ranking.offer(groupSubstances[size_t(i)], key, title);
    }

    // Substances whose UN number lies in [low, high] (the list is in UN order).
    template <typename Take>
    void forUnRange(qint64 low, qint64 high, Take take) const
    {
        auto it = std::lower_bound(substances.begin(), substances.end(), low,
                                   [](const Substance& s, qint64 value) { return s.un < value; });
        for (; it != substances.end() && it->un <= high; ++it)
            take(int(it - substances.begin()));
    }

    // What the codes of a text leave to the names: a UN number typed with words ("1203 petrol",
    // "chlorine 1017") and those words.
    struct CodeText {
        qint64 un = -1;
        QString words;
    };
    CodeText matchCodes(const QString& folded, Ranking& ranking) const;
    QStringList typedWords(const QString& folded) const;
    void splitRunTogether(QStringList& typed) const;
    void matchWords(QStringList typed, qint16 language, Ranking& ranking) const;
    void matchLiteral(const QString& folded, qint16 language, Ranking& ranking) const;
    // The words of the index that `typed` fits, each with how well (wordEqual ... typoQuality());
    // `quality` gets the same for every word of the index.
    std::vector<std::pair<int, quint8>> wordMatches(const QString& typed, Tolerance tolerance,
                                                    std::vector<quint8>& quality) const;
    void typoMatches(const QString& typed, Tolerance tolerance, std::vector<quint8>& quality,
                     std::vector<std::pair<int, quint8>>& out) const;
    int exactWord(QStringView word) const;
    bool beginsAWord(QStringView text) const;

    // Building, stage by stage. The readers give the failing statement's error, empty when fine.
    QString readSubstances(db::Connection& connection, std::vector<qint64>& refs, const db::Deadline& deadline);
    QString readTitles(db::Connection& connection, const std::vector<qint64>& refs, const db::Deadline& deadline);
    void numberWords();
    void sortWords(const std::vector<QStringView>& wordsAsMet);
    void listTitlesOfWords();
    void weighTitleWords();
    void indexCodes();
};

QuickFindIndex::QuickFindIndex() : d(std::make_unique<Data>()) {}
QuickFindIndex::~QuickFindIndex() = default;
QuickFindIndex::QuickFindIndex(QuickFindIndex&&) noexcept = default;
QuickFindIndex& QuickFindIndex::operator=(QuickFindIndex&&) noexcept = default;

bool QuickFindIndex::isBuilt() const
{
    return d->built;
}

QString QuickFindIndex::error() const
{
    return d->error;
}

int QuickFindIndex::substanceCount() const
{
    return int(d->substances.size());
}

int QuickFindIndex::titleCount() const
{
    return int(d->titles.size());
}

int QuickFindIndex::wordCount() const
{
    return int(d->words.size());
}

namespace {

QString statementError(const db::Statement& s, const db::Connection& connection)
{
    const QString reason = !s.lastError().isEmpty() ? s.lastError() : connection.lastError();
    return reason.isEmpty() ? QStringLiteral("the database is not open") : reason;
}

} // namespace

// Rows read between two looks at the clock while building: a look costs far less than the rows.
constexpr int rowsPerClockLook = 1024;

bool QuickFindIndex::build(db::Connection& connection)
{
    d = std::make_unique<Data>();
    // The limit covers the build as a whole: a database of a million substances must not hold the
    // window, or a command given --timeout, for half a minute between and after its rows.
    const db::Deadline deadline(connection.queryTimeLimit());
    auto fail = [this](const QString& error) {
        d = std::make_unique<Data>();
        d->error = error;
        return false;
    };
    std::vector<qint64> refs;
    QString error = d->readSubstances(connection, refs, deadline);
    if (error.isEmpty())
        error = d->readTitles(connection, refs, deadline);
    if (!error.isEmpty())
        return fail(error);
    for (void (Data::*stage)() :
         {&Data::numberWords, &Data::listTitlesOfWords, &Data::weighTitleWords, &Data::indexCodes}) {
        if (deadline.passed())
            return fail(db::queryTimeoutMessage());
        (d.get()->*stage)();
    }
    if (deadline.passed())
        return fail(db::queryTimeoutMessage());
    d->built = true;
    return true;
}

QString QuickFindIndex::Data::readSubstances(db::Connection& connection, std::vector<qint64>& refs,
                                             const db::Deadline& deadline)
{
    // Substances, with their cells exactly as the search shows them. A title reference is a
    // group: its place among the references the substances use, in ascending order.
    refs.clear();
    {
        QStringList select;
        for (int column = 0; column < resultColumnCount; ++column)
            select << (column == nameColumn ? QStringLiteral("''") : columnExpr(column));
        db::Statement s = connection.prepare(
            QStringLiteral("select %1, s.TitleRef, s.NumberValue from Substances as s order by s.NumberValue, s.ID")
                .arg(select.join(QStringLiteral(", "))));
        while (s.next()) {
            if (substances.size() % rowsPerClockLook == 0 && deadline.passed())
                return db::queryTimeoutMessage();
            Data::Substance sub;
            sub.cells.reserve(resultColumnCount);
            for (int column = 0; column < resultColumnCount; ++column)
                sub.cells << (column == nameColumn ? QString() : s.text(column));
            sub.id = s.integer(idColumn);
            sub.un = s.isNull(resultColumnCount + 1) ? -1 : s.integer(resultColumnCount + 1);
            refs.push_back(s.integer(resultColumnCount));
            substanceById.insert(sub.id, int(substances.size()));
            substances.push_back(std::move(sub));
        }
        if (s.hasError() || !s.isValid())
            return statementError(s, connection);
    }
    const std::vector<qint64> substanceRefs = refs;
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    std::vector<std::vector<int>> groupMembers(refs.size());
    for (size_t i = 0; i < substances.size(); ++i) {
        const int group = int(std::lower_bound(refs.begin(), refs.end(), substanceRefs[i]) - refs.begin());
        substances[i].group = group;
        groupMembers[size_t(group)].push_back(int(i));
    }
    groupSubstanceBegin.reserve(groupMembers.size() + 1);
    for (const std::vector<int>& members : groupMembers) {
        groupSubstanceBegin.push_back(int(groupSubstances.size()));
        groupSubstances.insert(groupSubstances.end(), members.begin(), members.end());
    }
    groupSubstanceBegin.push_back(int(groupSubstances.size()));
    return QString();
}

QString QuickFindIndex::Data::readTitles(db::Connection& connection, const std::vector<qint64>& refs,
                                         const db::Deadline& deadline)
{
    // Titles of every language, by group and language; those of no substance are left out. Read in
    // the table's own order (quicker than through its index) and put in order here.
    {
        db::Statement s = connection.prepare(QStringLiteral("select TitleRef, LanguageCode, TitleName from Titles"));
        std::vector<Data::Title> read;
        read.reserve(refs.size() * 20);
        for (qint64 row = 0; s.next(); ++row) {
            if (row % rowsPerClockLook == 0 && deadline.passed())
                return db::queryTimeoutMessage();
            const auto group = std::lower_bound(refs.begin(), refs.end(), s.integer(0));
            if (group == refs.end() || *group != s.integer(0))
                continue;
            const qint64 language = s.integer(1);
            if (language < std::numeric_limits<int>::min() || language > std::numeric_limits<int>::max())
                continue;
            read.push_back(Data::Title{int(group - refs.begin()), int(language), s.text(2)});
        }
        if (s.hasError() || !s.isValid())
            return statementError(s, connection);
        std::vector<int> order(read.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&read](int a, int b) {
            const Data::Title& ta = read[size_t(a)];
            const Data::Title& tb = read[size_t(b)];
            return ta.group != tb.group ? ta.group < tb.group : ta.language < tb.language;
        });
        titles.reserve(read.size());
        for (const int i : order)
            titles.push_back(std::move(read[size_t(i)]));
    }
    groupTitleBegin.assign(refs.size() + 1, int(titles.size()));
    for (int t = int(titles.size()) - 1; t >= 0; --t)
        groupTitleBegin[size_t(titles[size_t(t)].group)] = t;
    for (int g = int(refs.size()) - 1; g >= 0; --g)
        groupTitleBegin[size_t(g)] = std::min(groupTitleBegin[size_t(g)], groupTitleBegin[size_t(g) + 1]);
    return QString();
}

void QuickFindIndex::Data::numberWords()
{
    // Every title folded into one text; its words are numbered as met, as views into that text,
    // then renumbered in sorted order.
    titleTextStart.reserve(titles.size());
    qsizetype total = 0;
    qsizetype longest = 0;
    for (const Data::Title& title : titles) {
        total += title.name.size() + 1;
        longest = std::max(longest, title.name.size());
    }
    // Room for the few letters that fold or are respelt to two (ß, æ, f ...) and for the last title's
    // worst case, so that the text is never copied while it grows.
    titleText.reserve(total + total / 4 + 6 * longest + 16);
    for (const Data::Title& title : titles) {
        titleText += QChar(1);
        titleTextStart.push_back(int(titleText.size()));
        appendFoldedRespelt(title.name, titleText);
    }
    WordNumbers wordNumber(titles.size() * 2);
    std::vector<QStringView> wordsAsMet;
    titleWordBegin.reserve(titles.size() + 1);
    titleWords.reserve(titles.size() * 4);
    const QStringView allTitles(titleText);
    for (size_t t = 0; t < titles.size(); ++t) {
        const int start = titleTextStart[t];
        const int end = t + 1 < titles.size() ? titleTextStart[t + 1] - 1 : int(titleText.size());
        const QStringView folded = allTitles.mid(start, end - start);
        titleWordBegin.push_back(int(titleWords.size()));
        forEachWord(folded, [&](qsizetype at, qsizetype length) {
            titleWords.push_back(wordNumber.number(folded.mid(at, length), wordsAsMet));
        });
    }
    titleWordBegin.push_back(int(titleWords.size()));
    sortWords(wordsAsMet);
}

void QuickFindIndex::Data::sortWords(const std::vector<QStringView>& wordsAsMet)
{
    // Sorted by their first four letters as one number, the rest compared only on a tie.
    struct Sorting {
        quint64 head;
        QStringView word;
        int number;
    };
    std::vector<Sorting> sorted;
    sorted.reserve(wordsAsMet.size());
    for (size_t i = 0; i < wordsAsMet.size(); ++i) {
        const QStringView w = wordsAsMet[i];
        quint64 head = 0;
        for (qsizetype j = 0; j < 4; ++j)
            head = (head << 16) | (j < w.size() ? w[j].unicode() : 0u);
        sorted.push_back(Sorting{head, w, int(i)});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Sorting& a, const Sorting& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const char16_t* pa = a.word.utf16();
        const char16_t* pb = b.word.utf16();
        return std::lexicographical_compare(pa, pa + a.word.size(), pb, pb + b.word.size());
    });
    std::vector<int> renumber(sorted.size());
    qsizetype wordChars = 0;
    for (const QStringView w : wordsAsMet)
        wordChars += w.size() + 1;
    wordText.reserve(wordChars + 1);
    wordStart.reserve(sorted.size() + 1);
    for (size_t i = 0; i < sorted.size(); ++i) {
        renumber[size_t(sorted[i].number)] = int(i);
        wordText += QChar(1);
        wordStart.push_back(int(wordText.size()));
        wordText += sorted[i].word;
    }
    const size_t wordTotal = sorted.size();
    wordStart.push_back(int(wordText.size()) + 1);
    for (int& w : titleWords)
        w = renumber[size_t(w)];

    // The sorted words as views into their own text, which stays where it is from here on.
    words.reserve(wordTotal);
    commonPrefix.assign(wordTotal, 0);
    const QStringView allWords(wordText);
    for (size_t i = 0; i < wordTotal; ++i) {
        const QStringView w = allWords.mid(wordStart[i], wordStart[i + 1] - 1 - wordStart[i]);
        words.push_back(w);
        longestWord = std::max(longestWord, int(w.size()));
        if (i > 0) {
            const QStringView before = words[i - 1];
            int n = 0;
            const int most = int(std::min(before.size(), w.size()));
            while (n < most && before[n] == w[n])
                ++n;
            commonPrefix[i] = n;
        }
    }
}

void QuickFindIndex::Data::listTitlesOfWords()
{
    // Titles of each word, each title once, in title order.
    postingBegin.assign(words.size() + 1, 0);
    std::vector<int> lastTitle(words.size(), -1);
    for (int t = 0; t < int(titles.size()); ++t) {
        for (int i = titleWordBegin[size_t(t)]; i < titleWordBegin[size_t(t) + 1]; ++i) {
            const int w = titleWords[size_t(i)];
            if (lastTitle[size_t(w)] != t) {
                lastTitle[size_t(w)] = t;
                ++postingBegin[size_t(w) + 1];
            }
        }
    }
    for (size_t w = 0; w < words.size(); ++w)
        postingBegin[w + 1] += postingBegin[w];
    postings.resize(size_t(postingBegin.back()));
    std::vector<int> fill(postingBegin.begin(), postingBegin.end() - 1);
    std::fill(lastTitle.begin(), lastTitle.end(), -1);
    for (int t = 0; t < int(titles.size()); ++t) {
        for (int i = titleWordBegin[size_t(t)]; i < titleWordBegin[size_t(t) + 1]; ++i) {
            const int w = titleWords[size_t(i)];
            if (lastTitle[size_t(w)] != t) {
                lastTitle[size_t(w)] = t;
                postings[size_t(fill[size_t(w)]++)] = t;
            }
        }
    }
}

void QuickFindIndex::Data::weighTitleWords()
{
    // Which words of each title are its name proper and its head, from the letter case and
    // punctuation of the name as written (see NameFit). A name with no word in capitals, or whose
    // words do not pair up with its folded words, counts whole as name and head.
    const quint8* const table = KindTable::instance().table();
    auto kindOf = [table](char16_t ch) { return ch < FoldTable::tableEnd ? table[ch] : computeKind(ch); };
    titleWordFlags.resize(titleWords.size());
    for (size_t t = 0; t < titles.size(); ++t) {
        const QString& name = titles[t].name;
        const char16_t* const s = reinterpret_cast<const char16_t*>(name.utf16());
        const qsizetype n = name.size();
        const int begin = titleWordBegin[t];
        const int end = titleWordBegin[t + 1];
        int at = begin;
        bool inHead = true;
        bool separated = false;
        bool anyCapitals = false;
        bool lowerBefore = false;
        qsizetype i = 0;
        while (i < n) {
            for (; i < n && !(kindOf(s[i]) & charWord); ++i) {
                // A comma between digits is part of a number ("1,1,1,2-", "0,880"), not a break.
                const char16_t c = s[i];
                if (c == u',')
                    separated = separated
                        || !(i > 0 && i + 1 < n && (kindOf(s[i - 1]) & charDigit) && (kindOf(s[i + 1]) & charDigit));
                else
                    separated = separated || c == u'(' || c == u';' || c == u':';
            }
            if (i == n)
                break;
            const qsizetype start = i;
            quint8 seen = 0;
            for (quint8 kind = 0; i < n && ((kind = kindOf(s[i])) & charWord); ++i)
                seen |= kind;
            bool lower = seen & charLower;
            // A number or a single letter belongs to the part it stands in: "1,1,1,2-TETRAFLUOROETHANE",
            // "R 134a", but "with more than 50% ammonia", "at 15 °C".
            if (!(seen & charLetter) || i - start == 1)
                lower = lowerBefore;
            lowerBefore = lower;
            // A lower-case prefix such as the "sec" of "sec-BUTYL ACETATE" belongs to the name's head.
            const bool chemicalPrefix = lower && i - start <= 4 && i + 1 < n && s[i] == u'-'
                && (kindOf(s[i + 1]) & (charWord | charLower)) == charWord;
            if ((separated && at > begin) || (lower && !chemicalPrefix))
                inHead = false;
            anyCapitals = anyCapitals || !lower;
            if (at < end)
                titleWordFlags[size_t(at)] = quint8((lower ? 0 : wordOfName) | (inHead && !lower ? wordOfHead : 0));
            ++at;
        }
        if (!anyCapitals || at != end)
            std::fill(titleWordFlags.begin() + begin, titleWordFlags.begin() + end, quint8(wordOfName | wordOfHead));
    }
}

void QuickFindIndex::Data::indexCodes()
{
    // Codes, folded and without blanks, as the user may type them.
    auto codeKey = [](const QString& text) {
        QString key = foldText(text);
        key.remove(QLatin1Char(' '));
        return key;
    };
    for (int i = 0; i < int(substances.size()); ++i) {
        const QStringList& cells = substances[size_t(i)].cells;
        if (const QString hin = codeKey(cells.at(2)); !hin.isEmpty())
            byHin[hin].push_back(i);
        if (const QString label = codeKey(cells.at(3)); !label.isEmpty()) {
            byLabel[label].push_back(i);
            const QStringList parts = label.split(QLatin1Char('+'), Qt::SkipEmptyParts);
            if (parts.size() > 1) {
                for (const QString& part : parts) {
                    std::vector<int>& list = byLabel[part];
                    if (list.empty() || list.back() != i)
                        list.push_back(i);
                }
            }
        }
        if (const QString card = codeKey(cells.at(5)); !card.isEmpty())
            byCardCode[card].push_back(i);
    }
}

QuickFindIndex::Data::CodeText QuickFindIndex::Data::matchCodes(const QString& folded, Ranking& ranking) const
{
    CodeText left;
    // "UN 1090", "UN-1090", "UN-Nr. 1090", "un no 1090": the mark only says the digits are a UN
    // number.
    static const QRegularExpression unMark(QStringLiteral(
        "(?<![\\p{L}\\p{N}])un ?-? ?(?:(?:nr|no|nummer|numero|num)(?![\\p{L}\\p{N}]) ?\\.? ?)?[-:.#]? ?(?=[0-9])"));
    QString text = folded;
    text.replace(unMark, QString());
    text = text.trimmed();
    QString compact = text;
    compact.remove(QLatin1Char(' '));

    // A UN number: "1090", "01090".
    const bool allDigits = !compact.isEmpty() && compact.size() <= 9
        && std::all_of(compact.begin(), compact.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (allDigits) {
        const qint64 number = compact.toLongLong();
        forUnRange(number, number, [&](int s) { ranking.offer(s, rankKey(MatchTier::ExactCode), -1); });
        // Digits typed so far, without a leading zero: the UN numbers that begin with them.
        if (compact.front() != u'0' && compact.size() < 4) {
            qint64 low = number;
            for (qsizetype more = compact.size(); more < 4; ++more) {
                low *= 10;
                const qint64 high = low + (low / number) - 1;
                forUnRange(low, high, [&](int s) { ranking.offer(s, rankKey(MatchTier::NameStart), -1); });
            }
        }
    }

    // An orange plate: the HIN over the UN number, "33/1090", "33 1090", "33-1090", or read from
    // the bottom, "1090/33". The UN number is the stronger evidence (a misread HIN, a mixed load):
    // its substances come first, those with the HIN as well before the others, then those with
    // only the HIN.
    static const QRegularExpression plate(QStringLiteral("^(x?[0-9]{2,3}) ?[/ -] ?([0-9]{1,4})$"));
    static const QRegularExpression plateFromBelow(QStringLiteral("^([0-9]{4}) ?[/ -] ?(x?[0-9]{2,3})$"));
    QString plateHin;
    qint64 plateUn = -1;
    if (const QRegularExpressionMatch m = plate.match(text); m.hasMatch()) {
        plateHin = m.captured(1);
        plateUn = m.capturedView(2).toLongLong();
    } else if (const QRegularExpressionMatch below = plateFromBelow.match(text); below.hasMatch()) {
        plateHin = below.captured(2);
        plateUn = below.capturedView(1).toLongLong();
    }
    if (plateUn >= 0) {
        std::vector<char> hinFits(substances.size(), 0);
        if (const auto it = byHin.constFind(plateHin); it != byHin.cend()) {
            for (int s : *it) {
                hinFits[size_t(s)] = 1;
                ranking.offer(s, rankKey(MatchTier::CodeMatch), -1);
            }
        }
        forUnRange(plateUn, plateUn, [&](int s) {
            ranking.offer(s, rankKey(MatchTier::ExactCode, NameFit{hinFits[size_t(s)] ? 0 : 1}), -1);
        });
    }

    bool cardFound = false;
    for (const QHash<QString, std::vector<int>>* codes : {&byHin, &byLabel, &byCardCode}) {
        if (const auto it = codes->constFind(compact); it != codes->cend()) {
            cardFound = cardFound || codes == &byCardCode;
            for (int s : *it)
                ranking.offer(s, rankKey(MatchTier::CodeMatch), -1);
        }
    }
    // A card code typed without its hyphen or with a blank: "L01", "l 01" for L-01.
    auto lettersAndDigits = [](QStringView code) {
        QString kept;
        for (const QChar c : code) {
            if (isWordChar(c.unicode()))
                kept += c;
        }
        return kept;
    };
    const bool hasDigit = std::any_of(compact.begin(), compact.end(), [](QChar c) { return c.isDigit(); });
    if (!cardFound && hasDigit && !allDigits && compact.size() <= 12) {
        const QString key = lettersAndDigits(compact);
        for (auto it = byCardCode.cbegin(); it != byCardCode.cend(); ++it) {
            if (lettersAndDigits(it.key()) == key) {
                for (int s : it.value())
                    ranking.offer(s, rankKey(MatchTier::CodeMatch), -1);
            }
        }
    }

    // A UN number among words: "1203 petrol", "chlorine 1017". The number ranks its substances
    // first; the words rank those of them they name, then name others. A number that is a word of
    // a name ("R 1113") stays a word.
    if (!allDigits && plateUn < 0) {
        QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int numberAt = -1;
        int numbers = 0;
        bool letters = false;
        for (int i = 0; i < int(tokens.size()); ++i) {
            const QString& token = tokens.at(i);
            if (token.size() == 4 && std::all_of(token.begin(), token.end(), [](QChar c) { return c.isDigit(); })
                && exactWord(token) < 0) {
                ++numbers;
                numberAt = i;
            }
            letters = letters || std::any_of(token.begin(), token.end(), [](QChar c) { return c.isLetter(); });
        }
        if (numbers == 1 && letters) {
            left.un = tokens.at(numberAt).toLongLong();
            tokens.removeAt(numberAt);
            left.words = tokens.join(QLatin1Char(' '));
        }
    }
    return left;
}

int QuickFindIndex::Data::exactWord(QStringView word) const
{
    const auto it = std::lower_bound(words.begin(), words.end(), word);
    return it != words.end() && *it == word ? int(it - words.begin()) : -1;
}

bool QuickFindIndex::Data::beginsAWord(QStringView text) const
{
    const auto it = std::lower_bound(words.begin(), words.end(), text);
    return it != words.end() && it->startsWith(text);
}

QStringList QuickFindIndex::Data::typedWords(const QString& folded) const
{
    QStringList typed;
    auto add = [&typed](const QString& word) {
        if (typed.size() < maxQueryWords && !typed.contains(word))
            typed << word;
    };
    forEachWord(folded, [&](qsizetype start, qsizetype length) {
        const QStringView word = QStringView(folded).mid(start, length);
        // The abbreviations of the list names typed without their dots: "nos" for N.O.S., German
        // "nag" for N.A.G., French "nsa" for N.S.A.
        if ((word == u"nos" || word == u"nag" || word == u"nsa") && exactWord(word) < 0) {
            for (const QChar letter : word)
                add(QString(letter));
            return;
        }
        add(respelt(word));
    });
    return typed;
}

void QuickFindIndex::Data::splitRunTogether(QStringList& typed) const
{
    // Words typed without the blank between them ("dieselfuel", "R134a" for R 134a): a typed word
    // that begins no word of the index, made of a word of the index and a word (or the beginning of
    // one) after it. Where letters meet digits is tried first, then the longest first part.
    const qsizetype typedCount = typed.size();
    for (int i = 0; i < int(typed.size()); ++i) {
        const QString word = typed.at(i);
        if (word.size() < 2 || beginsAWord(word))
            continue;
        auto fits = [&](qsizetype at, qsizetype shortest) {
            const QStringView first = QStringView(word).left(at);
            const QStringView second = QStringView(word).mid(at);
            return first.size() >= shortest && second.size() >= shortest && exactWord(first) >= 0
                && (exactWord(second) >= 0 || (second.size() >= 2 && beginsAWord(second)));
        };
        qsizetype split = -1;
        for (qsizetype at = 1; at < word.size() && split < 0; ++at) {
            if (word.at(at - 1).isDigit() != word.at(at).isDigit() && fits(at, 1))
                split = at;
        }
        for (qsizetype at = word.size() - 3; at >= 3 && split < 0; --at) {
            if (fits(at, 3))
                split = at;
        }
        if (split < 0)
            continue;
        // A word of the index mistyped stays whole ("chlorofrom" is not CHLORO and FROM).
        std::vector<quint8> quality;
        const std::vector<std::pair<int, quint8>> matches =
            wordMatches(word, toleranceFor(typedLength(word), typedCount), quality);
        if (std::any_of(matches.begin(), matches.end(),
                        [](const std::pair<int, quint8>& m) { return m.second < wordTypo || isWholeWord(m.second); }))
            continue;
        typed[i] = word.left(split);
        typed.insert(i + 1, word.mid(split));
        ++i;
    }
    typed.removeDuplicates();
    if (typed.size() > maxQueryWords)
        typed.resize(maxQueryWords);
}

std::vector<std::pair<int, quint8>> QuickFindIndex::Data::wordMatches(const QString& typed, Tolerance tolerance,
                                                                      std::vector<quint8>& quality) const
{
    std::vector<std::pair<int, quint8>> out;
    quality.assign(words.size(), noMatch);
    auto take = [&](int w, quint8 how) {
        if (quality[size_t(w)] == noMatch) {
            quality[size_t(w)] = how;
            out.emplace_back(w, how);
        }
    };

    // Words that begin with the typed word: one contiguous run of the sorted list.
    bool equalFound = false;
    for (auto it = std::lower_bound(words.begin(), words.end(), typed); it != words.end() && it->startsWith(typed);
         ++it) {
        equalFound = equalFound || it->size() == typed.size();
        take(int(it - words.begin()), it->size() == typed.size() ? wordEqual : wordPrefix);
    }

    // A word with an ending: "weisser", "weisse" for WEISS.
    if (!equalFound && typed.size() > stemFrom) {
        for (const char16_t* ending : {u"en", u"er", u"es", u"em", u"e", u"s", u"n"}) {
            const QStringView end(ending);
            if (typed.size() - end.size() >= stemFrom && typed.endsWith(end)) {
                if (const int w = exactWord(QStringView(typed).chopped(end.size())); w >= 0)
                    take(w, wordStem);
            }
        }
    }

    if (typed.size() >= insideWordFrom) {
        const QStringMatcher matcher(typed);
        qsizetype from = 0;
        auto after = wordStart.begin(); // the words are met in order: each search starts at the last
        for (;;) {
            const qsizetype at = matcher.indexIn(wordText, from);
            if (at < 0)
                break;
            after = std::upper_bound(after, wordStart.end(), int(at));
            const int w = int(after - wordStart.begin()) - 1;
            take(w, wordInside);
            from = wordStart[size_t(w) + 1]; // once per word is enough
        }
    }

    const bool hasDigit = std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit && tolerance.errors > 0 && typed.size() <= longestWord + tolerance.errors)
        typoMatches(typed, tolerance, quality, out);
    return out;
}

// The words of the index that the typed word fits give or take `tolerance` typing errors (a letter
// left out, two letters swapped, and unless only those count, a wrong or an extra letter), the
// whole word or only a beginning of it. A doubled letter typed single or a single one typed double
// is half an error, so that a double letter in the wrong place ("amonnia") is one. The sorted list
// is walked as a trie: the rows of the edit distance table are shared by words with a common
// beginning, and a beginning that is already too far off skips every word that shares it.
void QuickFindIndex::Data::typoMatches(const QString& typed, Tolerance tolerance, std::vector<quint8>& quality,
                                       std::vector<std::pair<int, quint8>>& out) const
{
    // Costs in half errors.
    const int allowed = 2 * tolerance.errors;
    const int wrongLetter = tolerance.dropsAndSwapsOnly ? allowed + 1 : 2; // a wrong or an extra letter
    const int m = int(typed.size());
    const int width = m + 1;
    const char16_t* q = reinterpret_cast<const char16_t*>(typed.utf16());
    // The cost of typed letter j (from 1) being one too many: less when it doubles the one before.
    std::vector<int> extra(size_t(width), wrongLetter);
    for (int j = 2; j <= m; ++j) {
        if (q[j - 1] == q[j - 2])
            extra[size_t(j)] = 1;
    }
    // rows[r * width + j]: errors between the first r letters of the word and the first j typed.
    std::vector<quint16> rows(size_t(longestWord + 1) * size_t(width));
    // rowMin[r]: the smallest value of row r; best[r]: fewest errors between the typed word and any
    // beginning of the word up to r letters.
    std::vector<quint16> rowMin(size_t(longestWord + 1));
    std::vector<quint16> best(size_t(longestWord + 1));
    rows[0] = 0;
    for (int j = 1; j <= m; ++j)
        rows[size_t(j)] = quint16(rows[size_t(j - 1)] + extra[size_t(j)]);
    rowMin[0] = 0;
    best[0] = rows[size_t(m)];
    // A word of fewer than six letters is held against whole words only: the beginnings of words
    // it comes close to are too many.
    const bool beginnings = typedLength(typed) >= 6;

    const QStringView allButLast = QStringView(typed).chopped(1);
    auto take = [&](int w, int whole, int beginning) {
        // Met without errors, the word was taken as equal or as a beginning already. A beginning
        // that differs from the typed word only in its last letter is another word ("steine" is
        // not STEINK-), not a slip.
        if (quality[size_t(w)] != noMatch || beginning == 0)
            return;
        if (whole > allowed && (!beginnings || words[size_t(w)].startsWith(allButLast)))
            return;
        quint8 how = typoQuality((beginning + 1) / 2, true);
        if (whole <= allowed)
            how = std::min(how, typoQuality((whole + 1) / 2, false));
        quality[size_t(w)] = how;
        out.emplace_back(w, how);
    };

    const int n = int(words.size());
    int valid = 0; // rows 0..valid hold the beginning of the word walked last
    int i = 0;
    while (i < n) {
        const QStringView word = words[size_t(i)];
        const int length = int(word.size());
        const char16_t* t = reinterpret_cast<const char16_t*>(word.utf16());
        int depth = std::min(i == 0 ? 0 : commonPrefix[size_t(i)], valid);
        bool tooFar = false;
        while (depth < length) {
            const int r = depth + 1;
            quint16* cur = &rows[size_t(r) * size_t(width)];
            const quint16* prev = cur - width;
            const char16_t letter = t[depth];
            const int missed = depth > 0 && t[depth - 1] == letter ? 1 : 2; // the letter not typed
            cur[0] = quint16(prev[0] + missed);
            quint16 smallest = cur[0];
            for (int j = 1; j <= m; ++j) {
                int v = std::min(int(prev[j]) + missed, int(cur[j - 1]) + extra[size_t(j)]);
                v = std::min(v, int(prev[j - 1]) + (letter == q[j - 1] ? 0 : wrongLetter));
                if (r >= 2 && j >= 2 && letter == q[j - 2] && t[depth - 1] == q[j - 1])
                    v = std::min(v, int(rows[size_t(r - 2) * size_t(width) + size_t(j - 2)]) + 2);
                cur[j] = quint16(v);
                smallest = std::min(smallest, cur[j]);
            }
            rowMin[size_t(r)] = smallest;
            best[size_t(r)] = std::min(best[size_t(r - 1)], cur[m]);
            depth = r;
            // No longer word with this beginning comes closer: every value of this row is too far
            // (a row grows by half an error at least), and a swap of the next two letters can
            // save at most one error on the row before.
            if (smallest > allowed && rowMin[size_t(r - 1)] + 2 > allowed) {
                tooFar = true;
                break;
            }
        }
        valid = depth;
        if (tooFar) {
            const int beginning = best[size_t(depth)];
            int j = i;
            do {
                if (beginning <= allowed)
                    take(j, allowed + 1, beginning);
                ++j;
            } while (j < n && commonPrefix[size_t(j)] >= depth);
            i = j;
        } else {
            const int whole = rows[size_t(length) * size_t(width) + size_t(m)];
            if (best[size_t(length)] <= allowed)
                take(i, whole, best[size_t(length)]);
            ++i;
        }
    }
}

void QuickFindIndex::Data::matchWords(QStringList typed, qint16 language, Ranking& ranking) const
{
    splitRunTogether(typed);
    const int n = int(typed.size());

    // Each typed word against the index, and for each title met the best way each typed word met
    // any of its words.
    std::vector<std::vector<quint8>> quality(static_cast<size_t>(n));
    std::vector<int> slotOf(titles.size(), -1);
    std::vector<quint32> slotTyped; // bit i: typed word i met the title
    std::vector<quint8> slotBest;   // per slot, per typed word
    for (int i = 0; i < n; ++i) {
        const QString& word = typed.at(i);
        const std::vector<std::pair<int, quint8>> matches =
            wordMatches(word, toleranceFor(typedLength(word), n), quality[size_t(i)]);
        for (const auto& [w, how] : matches) {
            for (int p = postingBegin[size_t(w)]; p < postingBegin[size_t(w) + 1]; ++p) {
                int& slot = slotOf[size_t(postings[size_t(p)])];
                if (slot < 0) {
                    slot = int(slotTyped.size());
                    slotTyped.push_back(0);
                    slotBest.resize(slotBest.size() + size_t(n), noMatch);
                }
                quint8& best = slotBest[size_t(slot) * size_t(n) + size_t(i)];
                best = std::min(best, how);
                slotTyped[size_t(slot)] |= quint32(1) << i;
            }
        }
    }

    // A title that misses a typed word is only a fallback for a query that no title holds whole.
    const quint32 allTyped = n >= 32 ? ~quint32(0) : (quint32(1) << n) - 1;
    const bool anyWhole = std::find(slotTyped.begin(), slotTyped.end(), allTyped) != slotTyped.end();
    const int mayMiss = anyWhole || n < 2 ? 0 : 1;

    // The key of title `t` from how each typed word meets it (`how`, noMatch: not at all) and the
    // name's words it leaves (`fit`); notFound when the title does not count.
    auto keyOf = [&](int t, const quint8* how, NameFit fit) -> quint64 {
        int missing = 0;
        quint8 worst = wordEqual;
        bool wellMet = false;
        for (int i = 0; i < n; ++i) {
            if (how[i] == noMatch) {
                ++missing;
                continue;
            }
            worst = std::max(worst, how[i]);
            fit.errors += errorsOf(how[i]);
            wellMet = wellMet
                || (how[i] <= wordStem && typed.at(i).size() >= 4
                    && std::any_of(typed.at(i).begin(), typed.at(i).end(), [](QChar c) { return c.isLetter(); }));
        }
        // Of several typed words one may be missing when the others are met well (not with errors,
        // not only inside a word), one of them a word of four letters or more.
        MatchTier tier = MatchTier::WordStart;
        const int begin = titleWordBegin[size_t(t)];
        const int count = titleWordBegin[size_t(t) + 1] - begin;
        if (missing > 0) {
            if (missing > mayMiss || worst > wordStem || !wellMet)
                return notFound;
            tier = MatchTier::Partial;
        } else if (worst >= wordTypo) {
            tier = MatchTier::Typo;
        } else if (worst == wordInside) {
            tier = MatchTier::Anywhere;
        } else if (worst <= wordPrefix && count >= n) {
            // The name begins with the typed words, in their order, the last perhaps not complete.
            bool leadingEqual = true;
            for (int j = 0; j + 1 < n && leadingEqual; ++j)
                leadingEqual = quality[size_t(j)][size_t(titleWords[size_t(begin + j)])] == wordEqual;
            const quint8 last = quality[size_t(n - 1)][size_t(titleWords[size_t(begin + n - 1)])];
            if (leadingEqual && count == n && last == wordEqual) {
                tier = MatchTier::ExactName;
                fit.partWords = 0;
                fit.lettersLeft = 0;
            } else if (leadingEqual && last <= wordPrefix) {
                // Counted where the name begins, not where a typed word happens to be whole ("s" is
                // not the S of N.O.S. in SULPHUR).
                tier = MatchTier::NameStart;
                fit.partWords = last == wordEqual ? 0 : 1;
                fit.lettersLeft = int(words[size_t(titleWords[size_t(begin + n - 1)])].size() - typed.at(n - 1).size());
            }
        }
        if (tier != MatchTier::Typo && tier != MatchTier::Partial)
            fit.errors = 0;
        fit.otherLanguage = titles[size_t(t)].language != language;
        return rankKey(tier, fit);
    };

    // The full key, word by word: a typed word met only with typing errors counts where it meets
    // the name proper, not its description ("wein" is not "weniger"); a typed word counts as met
    // whole only by a word of the name proper; and the words of the name no typed word met.
    std::vector<quint8> best(static_cast<size_t>(n));
    std::vector<quint8> bestInName(static_cast<size_t>(n));
    std::vector<int> fewestLeft(static_cast<size_t>(n));
    auto fullKey = [&](int t) -> quint64 {
        std::fill(best.begin(), best.end(), noMatch);
        std::fill(bestInName.begin(), bestInName.end(), noMatch);
        std::fill(fewestLeft.begin(), fewestLeft.end(), std::numeric_limits<int>::max());
        NameFit fit;
        for (int p = titleWordBegin[size_t(t)]; p < titleWordBegin[size_t(t) + 1]; ++p) {
            const size_t w = size_t(titleWords[size_t(p)]);
            const bool ofName = titleWordFlags[size_t(p)] & wordOfName;
            bool wordMet = false;
            for (int i = 0; i < n; ++i) {
                const quint8 how = quality[size_t(i)][w];
                if (how == noMatch)
                    continue;
                wordMet = true;
                best[size_t(i)] = std::min(best[size_t(i)], how);
                if (how == wordPrefix)
                    fewestLeft[size_t(i)] = std::min(fewestLeft[size_t(i)], int(words[w].size() - typed.at(i).size()));
                if (ofName)
                    bestInName[size_t(i)] = std::min(bestInName[size_t(i)], how);
            }
            if (ofName) {
                ++fit.nameWords;
                if (!wordMet) {
                    ++fit.nameLeft;
                    fit.headLeft += (titleWordFlags[size_t(p)] & wordOfHead) ? 1 : 0;
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            if (best[size_t(i)] >= wordTypo)
                best[size_t(i)] = bestInName[size_t(i)];
            fit.partWords += best[size_t(i)] != noMatch && isWholeWord(bestInName[size_t(i)])
                    && bestInName[size_t(i)] <= best[size_t(i)]
                ? 0
                : 1;
            fit.lettersLeft += best[size_t(i)] == wordPrefix ? fewestLeft[size_t(i)] : 0;
        }
        return keyOf(t, best.data(), fit);
    };

    // Per group of titles (one substance's names in every language), the best title. The quick key
    // from the best ways the typed words met each title is never above its full key, so titles are
    // weighed word by word best quick key first, only while they can still beat the best so far.
    std::vector<std::pair<quint64, int>> candidates;
    for (size_t g = 0; g + 1 < groupTitleBegin.size(); ++g) {
        candidates.clear();
        for (int t = groupTitleBegin[g]; t < groupTitleBegin[g + 1]; ++t) {
            const int slot = slotOf[size_t(t)];
            if (slot < 0 || n - int(qPopulationCount(slotTyped[size_t(slot)])) > mayMiss)
                continue;
            const quint8* how = &slotBest[size_t(slot) * size_t(n)];
            NameFit fit;
            for (int i = 0; i < n; ++i)
                fit.partWords += how[i] != noMatch && isWholeWord(how[i]) ? 0 : 1;
            if (const quint64 key = keyOf(t, how, fit); key != notFound)
                candidates.emplace_back(key, t);
        }
        if (candidates.empty())
            continue;
        std::sort(candidates.begin(), candidates.end());
        quint64 bestKey = notFound;
        int bestTitle = -1;
        for (const auto& [quick, t] : candidates) {
            if (quick >= bestKey)
                break;
            if (const quint64 key = fullKey(t); key < bestKey) {
                bestKey = key;
                bestTitle = t;
            }
        }
        if (bestTitle >= 0)
            offerTitle(ranking, bestTitle, bestKey);
    }
}

void QuickFindIndex::Data::matchLiteral(const QString& folded, qint16 language, Ranking& ranking) const
{
    // Text without a letter or digit ("%", "_", "\"): taken literally, anywhere in a name.
    const QStringMatcher matcher(folded);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = matcher.indexIn(titleText, from);
        if (at < 0)
            break;
        const int t =
            int(std::upper_bound(titleTextStart.begin(), titleTextStart.end(), int(at)) - titleTextStart.begin()) - 1;
        const int start = titleTextStart[size_t(t)];
        const int end = t + 1 < int(titleTextStart.size()) ? titleTextStart[size_t(t) + 1] - 1 : int(titleText.size());
        MatchTier tier = MatchTier::Anywhere;
        if (at == start)
            tier = at + folded.size() == end ? MatchTier::ExactName : MatchTier::NameStart;
        NameFit fit;
        fit.otherLanguage = titles[size_t(t)].language != language;
        offerTitle(ranking, t, rankKey(tier, fit));
        from = end;
    }
}

QList<QuickFindHit> QuickFindIndex::find(const QString& text, qint16 language) const
{
    QList<QuickFindHit> hits;
    if (!d->built)
        return hits;
    const Data& x = *d;
    const QString folded = foldText(text);
    if (folded.isEmpty())
        return hits;

    Data::Ranking ranking(x.substances.size());
    const Data::CodeText codes = x.matchCodes(folded, ranking);
    const QStringList words = x.typedWords(codes.un >= 0 ? codes.words : folded);
    if (!words.isEmpty())
        x.matchWords(words, language, ranking);
    else if (codes.un < 0)
        x.matchLiteral(folded, language, ranking);
    if (codes.un >= 0) {
        // A UN number typed with words: its substances first, those the words name before the others.
        x.forUnRange(codes.un, codes.un, [&](int s) {
            const quint64 byWords = ranking.best[size_t(s)];
            const bool named = byWords != notFound && tierOf(byWords) > MatchTier::CodeMatch;
            const quint64 key =
                rankKey(MatchTier::ExactCode, NameFit{named ? 0 : 1}) | (named ? byWords & nameFitBits : 0);
            ranking.offer(s, key, ranking.title[size_t(s)]);
        });
    }

    // The list is in UN order already, so the index breaks ties by UN number, then ID.
    std::vector<std::pair<quint64, int>> found;
    for (size_t s = 0; s < x.substances.size(); ++s) {
        if (ranking.best[s] != notFound)
            found.emplace_back(ranking.best[s], int(s));
    }
    std::sort(found.begin(), found.end());
    hits.reserve(qsizetype(found.size()));
    for (const auto& [key, s] : found) {
        QuickFindHit hit;
        hit.id = x.substances[size_t(s)].id;
        hit.tier = tierOf(key);
        hit.errors = hit.tier == MatchTier::Typo || hit.tier == MatchTier::Partial ? errorsOf(key) : 0;
        hit.currentLanguage = !isOtherLanguage(key);
        // The name shown: the one in the language asked for, else the one that matched.
        const int group = x.substances[size_t(s)].group;
        int shown = ranking.title[size_t(s)];
        for (int t = x.groupTitleBegin[size_t(group)]; t < x.groupTitleBegin[size_t(group) + 1]; ++t) {
            if (x.titles[size_t(t)].language == language) {
                shown = t;
                break;
            }
        }
        if (shown < 0 && x.groupTitleBegin[size_t(group)] < x.groupTitleBegin[size_t(group) + 1])
            shown = x.groupTitleBegin[size_t(group)];
        if (shown >= 0)
            hit.name = x.titles[size_t(shown)].name;
        hits.append(hit);
    }
    return hits;
}

SearchResult QuickFindIndex::rows(const QList<QuickFindHit>& hits, int limit) const
{
    SearchResult result;
    result.columnOrder = defaultColumnOrder();
    for (int column : result.columnOrder)
        result.titles << columnTitle(column);
    result.count = qint32(std::min<qsizetype>(hits.size(), std::numeric_limits<qint32>::max()));
    const qsizetype shown = limit > 0 ? std::min<qsizetype>(limit, hits.size()) : hits.size();
    result.rows.reserve(shown);
    for (qsizetype h = 0; h < shown; ++h) {
        const auto it = d->substanceById.constFind(hits.at(h).id);
        if (it == d->substanceById.cend())
            continue;
        QStringList cells = d->substances[size_t(*it)].cells;
        cells[nameColumn] = hits.at(h).name;
        result.rows.append(std::move(cells));
    }
    return result;
}

SearchResult quickFind(const QuickFindIndex& index, const QString& text, qint16 language, int limit)
{
    if (!index.isBuilt()) {
        SearchResult result = index.rows({}, limit);
        result.error = index.error().isEmpty() ? QStringLiteral("the quick find has no database") : index.error();
        return result;
    }
    return index.rows(index.find(text, language), limit);
}

QList<qint64> resultIds(const SearchResult& result)
{
    QList<qint64> ids;
    const qsizetype idAt = result.columnOrder.indexOf(idColumn);
    if (idAt < 0)
        return ids;
    for (const QStringList& row : result.rows) {
        if (idAt < row.size())
            ids << row.at(idAt).toLongLong();
    }
    return ids;
}

} // namespace search
