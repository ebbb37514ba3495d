#include "tool/Commands.h"

#include "card/HinMeaning.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace tool {

namespace {

// A valid number the ADR list does not hold: its meaning printed is composed, not the regulation's.
constexpr int composedExit = 3;

} // namespace

// hin CODE: the meaning of a hazard identification number on stdout; exit 0 for a number of the ADR
// list, 3 for a meaning composed from its figures, 1 for a text that is no such number.
int runHin(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("en, de or fr."), QStringLiteral("LANG"));
    parser.addOption(langOption);
    parser.addPositionalArgument(QStringLiteral("CODE"), QStringLiteral("Hazard identification number."));

    const QString usage = QStringLiteral("usage: vantoris-tool hin CODE [--lang en|de|fr]\n");
    if (!parser.parse(QStringList{QStringLiteral("hin")} + args)) {
        err << "vantoris-tool hin: " << parser.errorText() << "\n" << usage;
        return usageError;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        err << usage;
        return usageError;
    }
    // Without --lang, the system's language when it is one of the three, else English.
    card::HinLanguage language = card::hinLanguageForName(QString());
    if (parser.isSet(langOption)) {
        const std::optional<card::HinLanguage> chosen = card::hinLanguageFromCode(parser.value(langOption));
        if (!chosen) {
            err << "vantoris-tool hin: --lang takes en, de or fr\n";
            return usageError;
        }
        language = *chosen;
    }
    const card::HinMeaning meaning = card::hinMeaning(positional.first(), language);
    if (!meaning.valid) {
        err << "vantoris-tool hin: \"" << positional.first()
            << "\" is not a hazard identification number (ADR 5.3.2.3.1: two or three figures, the first 2 to 9, "
               "optionally preceded by X)\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << meaning.text << "\n";
    if (meaning.water)
        out << card::waterWarning(language) << "\n";
    if (!meaning.listed) {
        // The words are ours, not the regulation's: say so where scripts can tell.
        out.flush();
        err << "vantoris-tool hin: not in the ADR list: meaning composed from its digits\n";
        return composedExit;
    }
    return 0;
}

} // namespace tool
