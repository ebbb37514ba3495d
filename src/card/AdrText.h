#pragma once

#include <QLocale>
#include <QString>

#include <cstddef>
#include <optional>

// Texts of the public ADR in the three languages the regulation is published in. Every fact taken
// from it (hazard identification numbers, the meanings of their figures, label codes) is one table
// of AdrText rows, and every text is picked from a row by inLanguage. No widgets: the card window,
// the printouts and vantoris-tool share them.
namespace card {

enum class HinLanguage { English, German, French };

// One row of a table: a code (a number, a label code; may be empty for a phrase of our own) and
// its text in each language, as UTF-16 literals.
struct AdrText {
    const char* code;
    const char16_t* en;
    const char16_t* de;
    const char16_t* fr;
};

// The text of `row` in `language`.
QString inLanguage(const AdrText& row, HinLanguage language);

// The row of a table whose code is `code`; null when it has none.
const AdrText* findAdrText(const AdrText* rows, std::size_t count, const QString& code);
template <std::size_t N>
const AdrText* findAdrText(const AdrText (&rows)[N], const QString& code)
{
    return findAdrText(rows, N, code);
}

// "en", "de" or "fr" (any letter case).
std::optional<HinLanguage> hinLanguageFromCode(const QString& code);
QString hinLanguageCode(HinLanguage language);
// The language of a database language's name ("English", "Deutsch", "Français", in their own
// language or in English); else the language of `fallback` when it is one of the three; else English.
HinLanguage hinLanguageForName(const QString& languageName, const QLocale& fallback = QLocale::system());

} // namespace card
