#include "tool/Commands.h"

#include "card/HinMeaning.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace tool {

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
            << "\" is not a hazard identification number (2 to 4 characters: an optional X, then digits)\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << meaning.text << "\n";
    if (meaning.water)
        out << card::waterWarning(language) << "\n";
    return 0;
}

} // namespace tool
