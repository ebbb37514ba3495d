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

// ---------------------------------------------------------------------------------------------
// Ranking

// Words typed beyond this many add nothing a reader could mean; they only cost time.
constexpr int maxQueryWords = 32;
// A word of this many characters may carry one typing error, from the second many two.
constexpr int oneTypoFrom = 5;
constexpr int twoTyposFrom = 8;
// A word shorter than this is matched at the beginning of words only, not inside them.
constexpr int insideWordFrom = 3;

// How one typed word meets one word of a name.
constexpr quint8 wordEqual = 0;
constexpr quint8 wordPrefix = 1;
constexpr quint8 wordInside = 2;
constexpr quint8 wordTypo = 3; // + the number of errors
constexpr quint8 noMatch = 0xFF;

constexpr quint32 notFound = std::numeric_limits<quint32>::max();

// A substance's best match so far, as one number that sorts best first: the tier, the typing
// errors, then a name of another language after one of the language asked for.
quint32 rankKey(MatchTier tier, int errors, bool otherLanguage)
{
    return (quint32(tier) << 8) | (quint32(std::min(errors, 127)) << 1) | (otherLanguage ? 1u : 0u);
}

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

    // Distinct folded words of all names, sorted; each with the titles it occurs in.
    std::vector<QStringView> words; // into wordText
    std::vector<int> commonPrefix; // with the word before
    int longestWord = 0;
    QString wordText; // every word after a \x01, for finding text inside words
    std::vector<int> wordStart;
    std::vector<int> postingBegin;
    std::vector<int> postings;
    // Each title's words in order.
    std::vector<int> titleWordBegin;
    std::vector<int> titleWords;
    // Each title folded whole, punctuation kept, after a \x01: text that has no word at all.
    QString titleText;
    std::vector<int> titleTextStart;

    // Folded codes without blanks.
    QHash<QString, std::vector<int>> byHin;
    QHash<QString, std::vector<int>> byLabel; // the whole label and each of its "+" parts
    QHash<QString, std::vector<int>> byCardCode;

    // Per substance during one query.
    struct Ranking {
        std::vector<quint32> best;
        std::vector<int> title; // the title that gave the best key; -1 for a code
        explicit Ranking(size_t n) : best(n, notFound), title(n, -1) {}
        void offer(int substance, quint32 key, int byTitle)
        {
            if (key < best[substance]) {
                best[substance] = key;
                title[substance] = byTitle;
            }
        }
    };

    void offerTitle(Ranking& ranking, int title, quint32 key) const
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

    void matchCodes(const QString& folded, Ranking& ranking) const;
    void matchWords(const QStringList& typed, qint16 language, Ranking& ranking) const;
    void matchLiteral(const QString& folded, qint16 language, Ranking& ranking) const;
    // The words of the index that `typed` fits, each with how well (wordEqual ... wordTypo + errors).
    std::vector<std::pair<int, quint8>> wordMatches(const QString& typed) const;
    void typoMatches(const QString& typed, int allowed, std::vector<quint8>& quality,
                     std::vector<std::pair<int, quint8>>& out) const;
    int exactWord(const QString& word) const;

    // Building, stage by stage. The readers give the failing statement's error, empty when fine.
    QString readSubstances(db::Connection& connection, std::vector<qint64>& refs, const db::Deadline& deadline);
    QString readTitles(db::Connection& connection, const std::vector<qint64>& refs, const db::Deadline& deadline);
    void numberWords();
    void sortWords(const std::vector<QStringView>& wordsAsMet);
    void listTitlesOfWords();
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
    for (void (Data::*stage)() : {&Data::numberWords, &Data::listTitlesOfWords, &Data::indexCodes}) {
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
    // Room for the few letters that fold to two (ß, æ ...) and for the last title's worst case, so
    // that the text is never copied while it grows.
    titleText.reserve(total + total / 4 + 3 * longest + 16);
    for (const Data::Title& title : titles) {
        titleText += QChar(1);
        titleTextStart.push_back(int(titleText.size()));
        appendFolded(title.name, titleText);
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

void QuickFindIndex::Data::matchCodes(const QString& folded, Ranking& ranking) const
{
    QString compact = folded;
    compact.remove(QLatin1Char(' '));

    // A UN number: "1090", "01090", "UN1090", "UN 1090".
    QStringView digits(compact);
    if (digits.startsWith(QLatin1String("un")))
        digits = digits.mid(2);
    const bool allDigits = !digits.isEmpty() && digits.size() <= 9
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (allDigits) {
        const qint64 number = digits.toLongLong();
        forUnRange(number, number,
                   [&](int s) { ranking.offer(s, rankKey(MatchTier::ExactCode, 0, false), -1); });
        // Digits typed so far, without a leading zero: the UN numbers that begin with them.
        if (digits.front() != u'0' && digits.size() < 4) {
            qint64 low = number;
            for (qsizetype more = digits.size(); more < 4; ++more) {
                low *= 10;
                const qint64 high = low + (low / number) - 1;
                forUnRange(low, high,
                           [&](int s) { ranking.offer(s, rankKey(MatchTier::NameStart, 0, false), -1); });
            }
        }
    }

    // An orange plate: the HIN over the UN number, "33/1090", "33 1090", "33-1090".
    static const QRegularExpression plate(
        QStringLiteral("^(x?[0-9]{2,3}) ?[/ -] ?(?:un ?)?([0-9]{1,4})$"));
    const QRegularExpressionMatch m = plate.match(folded);
    if (m.hasMatch()) {
        const qint64 number = m.capturedView(2).toLongLong();
        std::vector<char> hinFits(substances.size(), 0);
        if (const auto it = byHin.constFind(m.captured(1)); it != byHin.cend()) {
            for (int s : *it)
                hinFits[size_t(s)] = 1;
        }
        for (int s = 0; s < int(substances.size()); ++s) {
            const bool unFits = substances[size_t(s)].un == number;
            if (hinFits[size_t(s)] || unFits) {
                const MatchTier tier = hinFits[size_t(s)] && unFits ? MatchTier::ExactCode : MatchTier::CodeMatch;
                ranking.offer(s, rankKey(tier, 0, false), -1);
            }
        }
    }

    for (const QHash<QString, std::vector<int>>* codes : {&byHin, &byLabel, &byCardCode}) {
        if (const auto it = codes->constFind(compact); it != codes->cend()) {
            for (int s : *it)
                ranking.offer(s, rankKey(MatchTier::CodeMatch, 0, false), -1);
        }
    }
}

int QuickFindIndex::Data::exactWord(const QString& word) const
{
    const auto it = std::lower_bound(words.begin(), words.end(), word);
    return it != words.end() && *it == word ? int(it - words.begin()) : -1;
}

std::vector<std::pair<int, quint8>> QuickFindIndex::Data::wordMatches(const QString& typed) const
{
    std::vector<std::pair<int, quint8>> out;
    std::vector<quint8> quality(words.size(), noMatch);

    // Words that begin with the typed word: one contiguous run of the sorted list.
    for (auto it = std::lower_bound(words.begin(), words.end(), typed); it != words.end() && it->startsWith(typed);
         ++it) {
        const int w = int(it - words.begin());
        quality[size_t(w)] = it->size() == typed.size() ? wordEqual : wordPrefix;
        out.emplace_back(w, quality[size_t(w)]);
    }

    if (typed.size() >= insideWordFrom) {
        const QStringMatcher matcher(typed);
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = matcher.indexIn(wordText, from);
            if (at < 0)
                break;
            const int w = int(std::upper_bound(wordStart.begin(), wordStart.end(), int(at)) - wordStart.begin()) - 1;
            if (quality[size_t(w)] == noMatch) {
                quality[size_t(w)] = wordInside;
                out.emplace_back(w, wordInside);
            }
            from = wordStart[size_t(w) + 1]; // once per word is enough
        }
    }

    const bool hasDigit = std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit && typed.size() >= oneTypoFrom) {
        const int allowed = typed.size() >= twoTyposFrom ? 2 : 1;
        if (typed.size() <= longestWord + allowed)
            typoMatches(typed, allowed, quality, out);
    }
    return out;
}

// The words of the index that begin with the typed word give or take `allowed` typing errors
// (a letter missing, extra, wrong, or two letters swapped). The sorted list is walked as a trie:
// the rows of the edit distance table are shared by words with a common beginning, and a
// beginning that is already too far off skips every word that shares it.
void QuickFindIndex::Data::typoMatches(const QString& typed, int allowed, std::vector<quint8>& quality,
                                       std::vector<std::pair<int, quint8>>& out) const
{
    const int m = int(typed.size());
    const int width = m + 1;
    const char16_t* q = reinterpret_cast<const char16_t*>(typed.utf16());
    // rows[r * width + j]: errors between the first r letters of the word and the first j typed.
    std::vector<quint16> rows(size_t(longestWord + 1) * size_t(width));
    // best[r]: fewest errors between the typed word and any beginning of the word up to r letters.
    std::vector<quint16> best(size_t(longestWord + 1));
    for (int j = 0; j <= m; ++j)
        rows[size_t(j)] = quint16(j);
    best[0] = quint16(m);

    auto take = [&](int w, int errors) {
        // Each word is walked once; one met without errors was taken as a beginning already.
        if (errors > 0 && quality[size_t(w)] == noMatch) {
            quality[size_t(w)] = quint8(wordTypo + errors);
            out.emplace_back(w, quality[size_t(w)]);
        }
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
            cur[0] = quint16(r);
            quint16 rowMin = cur[0];
            for (int j = 1; j <= m; ++j) {
                int v = std::min(int(prev[j]) + 1, int(cur[j - 1]) + 1);
                v = std::min(v, int(prev[j - 1]) + (letter == q[j - 1] ? 0 : 1));
                if (r >= 2 && j >= 2 && letter == q[j - 2] && t[depth - 1] == q[j - 1])
                    v = std::min(v, int(rows[size_t(r - 2) * size_t(width) + size_t(j - 2)]) + 1);
                cur[j] = quint16(v);
                rowMin = std::min(rowMin, cur[j]);
            }
            best[size_t(r)] = std::min(best[size_t(r - 1)], cur[m]);
            depth = r;
            if (rowMin > allowed) {
                tooFar = true;
                break;
            }
        }
        valid = depth;
        if (tooFar) {
            // No longer word with this beginning comes closer.
            const int errors = best[size_t(depth)];
            int j = i;
            do {
                if (errors <= allowed)
                    take(j, errors);
                ++j;
            } while (j < n && commonPrefix[size_t(j)] >= depth);
            i = j;
        } else {
            if (best[size_t(length)] <= allowed)
                take(i, best[size_t(length)]);
            ++i;
        }
    }
}

void QuickFindIndex::Data::matchWords(const QStringList& typed, qint16 language, Ranking& ranking) const
{
    QStringList distinct;
    for (const QString& word : typed) {
        if (!distinct.contains(word))
            distinct << word;
        if (distinct.size() == maxQueryWords)
            break;
    }

    // A title is a candidate while it holds every typed word so far; for each it keeps the worst
    // way a typed word met it and the typing errors summed.
    const size_t titleTotal = titles.size();
    std::vector<quint8> wordsMet(titleTotal, 0);
    std::vector<quint8> worst(titleTotal, 0);
    std::vector<quint8> errors(titleTotal, 0);
    std::vector<quint8> bestThisWord(titleTotal, noMatch);
    std::vector<int> touched;
    for (int i = 0; i < int(distinct.size()); ++i) {
        const std::vector<std::pair<int, quint8>> matches = wordMatches(distinct.at(i));
        touched.clear();
        for (const auto& [word, quality] : matches) {
            for (int p = postingBegin[size_t(word)]; p < postingBegin[size_t(word) + 1]; ++p) {
                const int t = postings[size_t(p)];
                if (wordsMet[size_t(t)] != i)
                    continue;
                if (bestThisWord[size_t(t)] == noMatch)
                    touched.push_back(t);
                bestThisWord[size_t(t)] = std::min(bestThisWord[size_t(t)], quality);
            }
        }
        if (touched.empty())
            return;
        for (const int t : touched) {
            const quint8 quality = bestThisWord[size_t(t)];
            bestThisWord[size_t(t)] = noMatch;
            wordsMet[size_t(t)] = quint8(i + 1);
            worst[size_t(t)] = std::max(worst[size_t(t)], std::min(quality, wordTypo));
            if (quality > wordTypo)
                errors[size_t(t)] = quint8(std::min(int(errors[size_t(t)]) + quality - wordTypo, 127));
        }
    }

    // Typed words as words of the index, in the order typed, for "equal to" and "begins with".
    std::vector<int> typedWords;
    for (const QString& word : typed)
        typedWords.push_back(exactWord(word));
    const int typedCount = int(typed.size());

    for (const int t : touched) {
        MatchTier tier = MatchTier::Typo;
        if (worst[size_t(t)] <= wordPrefix) {
            tier = MatchTier::WordStart;
            const int begin = titleWordBegin[size_t(t)];
            const int count = titleWordBegin[size_t(t) + 1] - begin;
            if (count >= typedCount) {
                bool leadingEqual = true;
                for (int j = 0; j + 1 < typedCount && leadingEqual; ++j)
                    leadingEqual = typedWords[size_t(j)] >= 0 && titleWords[size_t(begin + j)] == typedWords[size_t(j)];
                const int last = titleWords[size_t(begin + typedCount - 1)];
                if (leadingEqual && count == typedCount && last == typedWords.back())
                    tier = MatchTier::ExactName;
                else if (leadingEqual && words[size_t(last)].startsWith(typed.last()))
                    tier = MatchTier::NameStart;
            }
        } else if (worst[size_t(t)] == wordInside) {
            tier = MatchTier::Anywhere;
        }
        const bool other = titles[size_t(t)].language != language;
        offerTitle(ranking, t, rankKey(tier, tier == MatchTier::Typo ? errors[size_t(t)] : 0, other));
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
        offerTitle(ranking, t, rankKey(tier, 0, titles[size_t(t)].language != language));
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
    x.matchCodes(folded, ranking);
    QStringList words;
    forEachWord(folded, [&](qsizetype start, qsizetype length) { words << folded.mid(start, length); });
    if (words.isEmpty())
        x.matchLiteral(folded, language, ranking);
    else
        x.matchWords(words, language, ranking);

    // The list is in UN order already, so the index breaks ties by UN number, then ID.
    std::vector<quint64> found;
    for (size_t s = 0; s < x.substances.size(); ++s) {
        if (ranking.best[s] != notFound)
            found.push_back((quint64(ranking.best[s]) << 32) | quint64(s));
    }
    std::sort(found.begin(), found.end());
    hits.reserve(qsizetype(found.size()));
    for (const quint64 key : found) {
        const int s = int(key & 0xFFFFFFFFu);
        const quint32 rank = quint32(key >> 32);
        const Data::Substance& sub = x.substances[size_t(s)];
        QuickFindHit hit;
        hit.id = sub.id;
        hit.tier = MatchTier(rank >> 8);
        hit.errors = int((rank >> 1) & 0x7F);
        hit.currentLanguage = (rank & 1) == 0;
        hits.append(hit);
    }
    // The name shown: the one in the language asked for, else the one that matched.
    for (qsizetype h = 0; h < hits.size(); ++h) {
        const int s = int(found[size_t(h)] & 0xFFFFFFFFu);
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
            hits[h].name = x.titles[size_t(shown)].name;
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
