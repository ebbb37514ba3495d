#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// What a hazard identification number (the upper number of the orange plate) means, in words, in
// English, German or French: the numbers of the public ADR list as listed there, any other number
// composed digit by digit. No widgets: the card window and vantoris-tool share it.
namespace card {

enum class HinLanguage { English, German, French };

// "en", "de" or "fr" (any letter case).
std::optional<HinLanguage> hinLanguageFromCode(const QString& code);
// The one of three built-in texts (UTF-16 literals) for `language`.
QString inLanguage(const char16_t* en, const char16_t* de, const char16_t* fr, HinLanguage language);
QString hinLanguageCode(HinLanguage language);
// The language of a database language's name ("English", "Deutsch", "Français", in their own
// language or in English); else the language of `fallback` when it is one of the three; else English.
HinLanguage hinLanguageForName(const QString& languageName, const QLocale& fallback = QLocale::system());

// A hazard identification number as written on a plate: an optional X, then digits, 2 to 4
// characters in all. Spaces around it are ignored and a lower-case x counts as X.
bool isValidHin(const QString& text);
// `text` without the spaces around it and with a capital X; empty when it is no valid number.
QString normalisedHin(const QString& text);
// True for a valid number beginning with X: the substance reacts dangerously with water.
bool reactsDangerouslyWithWater(const QString& hin);

struct HinMeaning {
    bool valid = false;  // false: not a hazard identification number, the rest is empty
    bool listed = false; // the number is in the ADR list; false: composed digit by digit
    QString text;
    bool water = false; // begins with X
};
HinMeaning hinMeaning(const QString& hin, HinLanguage language);

// The warning shown for a number beginning with X.
QString waterWarning(HinLanguage language);

} // namespace card
