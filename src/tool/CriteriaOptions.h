#pragma once

#include "search/SearchCriteria.h"

#include <QCommandLineOption>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace db {
class Connection;
}
namespace search {
struct SearchResult;
}

namespace tool {

// The options that search, print and find share: --language N and, unless only the language is
// asked for, the criteria --name, --un, --label, --hin, --tavc and --all.
class CriteriaOptions
{
public:
    enum class Kind {
        LanguageOnly,
        LanguageAndCriteria,
    };

    explicit CriteriaOptions(Kind kind = Kind::LanguageAndCriteria);

    void addTo(QCommandLineParser& parser) const;

    // --language, else the stored language. Empty, with `error` set, when the text given is no
    // whole number from -32768 to 32767.
    std::optional<qint16> language(const QCommandLineParser& parser, QString* error) const;
    // True when --language was given (not taken from the settings).
    bool languageGiven(const QCommandLineParser& parser) const;
    // The criteria given; nameIsEntry is left for the caller, who has the database.
    search::SearchCriteria criteria(const QCommandLineParser& parser) const;

private:
    Kind m_kind;
    QCommandLineOption m_language;
    QCommandLineOption m_name;
    QCommandLineOption m_un;
    QCommandLineOption m_label;
    QCommandLineOption m_hin;
    QCommandLineOption m_tavc;
    QCommandLineOption m_all;
};

// Empty when the database lists `language` in its Languages table, or when the table cannot be read
// (the query that follows then says why); otherwise a message that names the languages it has.
QString missingLanguageMessage(db::Connection& connection, qint16 language);

// The rows of a search as tab-separated lines on stdout, titles first; tabs and line breaks inside
// a cell become blanks, other control characters U+FFFD.
void writeResultTable(const search::SearchResult& result);

} // namespace tool
