#pragma once

#include "search/SearchQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace db {
class Connection;
}

namespace search {

// Text as the quick find compares it: letter case and accents dropped (é -> e, Ä -> a, ß -> ss,
// œ -> oe, æ -> ae, ø -> o, ł -> l ...), every run of white space one blank, no blank at either end.
// Punctuation stays.
[[nodiscard]] QString foldText(QStringView text);
// The words of foldText(text): runs of letters and digits.
[[nodiscard]] QStringList foldedWords(QStringView text);

// How well a substance matches a quick-find text; a smaller tier is a better match.
enum class MatchTier : quint8 {
    ExactCode = 0,  // the UN number, or an orange plate whose HIN and UN number both fit
    CodeMatch = 1,  // the HIN, an ADR label, the card code, or one half of an orange plate
    ExactName = 2,  // a name equal to the text
    NameStart = 3,  // a name beginning with the text, or a UN number beginning with the digits typed
    WordStart = 4,  // every word typed begins a word of the name
    Anywhere = 5,   // every word typed is part of a word of the name
    Typo = 6,       // found only by allowing typing errors
    Partial = 7,    // every typed word but one met well, when several were typed
};

struct QuickFindHit {
    qint64 id = 0;            // Substances.ID
    MatchTier tier = MatchTier::Typo;
    int errors = 0;           // typing errors allowed for (Typo and Partial only)
    bool currentLanguage = false; // matched by a name of the language asked for (or by a code)
    QString name; // shown: the name in the language asked for, else the name that matched
};

// The matching index of one database: every title of every language and the substances they
// name, folded for matching. Built once per connected database; the language is a parameter of
// each query, so a language change needs no new index.
class QuickFindIndex
{
public:
    QuickFindIndex();
    ~QuickFindIndex();
    QuickFindIndex(QuickFindIndex&&) noexcept;
    QuickFindIndex& operator=(QuickFindIndex&&) noexcept;

    // Reads Titles and Substances. False, with error() saying why, when either cannot be read;
    // the index is then empty. The connection's time limit covers the whole build, the work
    // between and after the rows included: past it the build stops with queryTimeoutMessage().
    [[nodiscard]] bool build(db::Connection& connection);
    bool isBuilt() const;
    QString error() const;

    int substanceCount() const;
    int titleCount() const;
    int wordCount() const; // distinct folded words

    // Substances matching `text`, best first: by MatchTier; within it fewer typing errors, then
    // fewer typed words met only as part of a word, a name of `language` before others, then the
    // name whose words the text covers best (first the words before its first comma or lower-case
    // description), the shorter name, then UN number and ID. A UN number typed with words ("1203 petrol") ranks its substances
    // first, and an orange plate's UN number comes before its HIN.
    QList<QuickFindHit> find(const QString& text, qint16 language) const;

    // The result rows of `hits` (at most `limit` when it is positive), columns in their default
    // order, each with the hit's name; `count` is the number of hits.
    SearchResult rows(const QList<QuickFindHit>& hits, int limit = -1) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// One quick find as result rows; an index that could not be built gives its error and no rows.
SearchResult quickFind(const QuickFindIndex& index, const QString& text, qint16 language, int limit = -1);

// The IDs of a result's rows, in row order.
QList<qint64> resultIds(const SearchResult& result);

} // namespace search
