/*
 * Picks texts from multilingual table rows and translates between the language enumeration, its
 * two-letter codes and the names people give languages. English is the final answer wherever a
 * language has to be returned and neither German nor French applies; only parsing a code can come
 * back empty.
 */
#include "card/AdrText.h"

namespace card {

namespace {

// Lower-case folding and a few letters without their accents, for comparing language names.
QString foldName(const QString& name)
{
    // Lower-casing comes first, so the replacements below need only small letters: "Französisch"
    // becomes "franzosisch".
    QString out = name.trimmed().toLower();
    out.replace(u'ç', u'c');
    out.replace(u'é', u'e');
    out.replace(u'ä', u'a');
    out.replace(u'ö', u'o');
    return out;
}

} // namespace

QString inLanguage(const AdrText& row, HinLanguage language)
{
    switch (language) {
    case HinLanguage::German:
        return QString::fromUtf16(row.de);
    case HinLanguage::French:
        return QString::fromUtf16(row.fr);
    case HinLanguage::English:
        break;
    }
    return QString::fromUtf16(row.en);
}

const AdrText* findAdrText(const AdrText* rows, std::size_t count, const QString& code)
{
    // The first row with exactly this code wins, letter case included, so callers normalise the
    // code beforehand. The result points into the caller's table and lives as long as that does.
    for (const AdrText* row = rows; row != rows + count; ++row) {
        if (code == QLatin1String(row->code))
            return row;
    }
    return nullptr;
}

std::optional<HinLanguage> hinLanguageFromCode(const QString& code)
{
    // Only the bare code is accepted: " DE " is German, "de-CH" gives nothing.
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("en"))
        return HinLanguage::English;
    if (c == QLatin1String("de"))
        return HinLanguage::German;
    if (c == QLatin1String("fr"))
        return HinLanguage::French;
    return std::nullopt;
}

QString hinLanguageCode(HinLanguage language)
{
    switch (language) {
    case HinLanguage::German:
        return QStringLiteral("de");
    case HinLanguage::French:
        return QStringLiteral("fr");
    case HinLanguage::English:
        break;
    }
    return QStringLiteral("en");
}

HinLanguage hinLanguageForName(const QString& languageName, const QLocale& fallback)
{
    // Names a database may give its languages: in the language itself, in English, as a code.
    struct Name {
        // Has to be written as foldName leaves it, in small letters and without accents, or it can
        // never match.
        const char* folded;
        HinLanguage language;
    };
    static const Name names[] = {
        {"english", HinLanguage::English},  {"englisch", HinLanguage::English}, {"anglais", HinLanguage::English},
        {"en", HinLanguage::English},       {"deutsch", HinLanguage::German},   {"german", HinLanguage::German},
        {"allemand", HinLanguage::German},  {"de", HinLanguage::German},        {"francais", HinLanguage::French},
        {"french", HinLanguage::French},    {"franzosisch", HinLanguage::French}, {"fr", HinLanguage::French},
    };
    const QString folded = foldName(languageName);
    for (const Name& n : names) {
        // A name that starts with the candidate without equalling it is longer, so reading the
        // character after it stays in range. "germanic" fails because a letter follows, and
        // two-letter codes have to match in full.
        const QLatin1String candidate(n.folded);
        // "English (UK)" and "Deutsch - Schweiz" count as their language.
        if (folded == candidate
            || (folded.startsWith(candidate) && candidate.size() > 2 && !folded.at(candidate.size()).isLetter()))
            return n.language;
    }
    // Reached for an empty or unrecognised name, such as "Italiano".
    switch (fallback.language()) {
    case QLocale::German:
        return HinLanguage::German;
    case QLocale::French:
        return HinLanguage::French;
    default:
        break;
    }
    return HinLanguage::English;
}

} // namespace card
