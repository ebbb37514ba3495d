/*
 * Turns one substance or one card code from a database into a card on standard output, as text,
 * HTML or RTF. The arguments are checked first, then the database is checked and opened read-only,
 * and a composer fills a QTextDocument that one of three writers converts. Error messages go to
 * standard error, so standard output holds nothing but the card.
 */
#include "tool/Commands.h"

#include "card/CardComposer.h"
#include "card/CardHtml.h"
#include "card/CardText.h"
#include "card/RtfWriter.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "db/UiTextRow.h"
#include "tool/CriteriaOptions.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace tool {

namespace {

// A whole number in the 16-bit signed range, as identifiers and language codes are.
std::optional<qint16> int16Argument(const QString& text)
{
    // This test looks at the whole text, so text that is no whole number never reaches the
    // conversion below.
    if (!common::isWholeNumber(text))
        return std::nullopt;
    return common::toInt16(common::numberAtStart(text));
}

} // namespace

// Gives usageError for faults in the arguments, which include a --language the database lacks, and
// 1 when the database, the card or the output fails.
int runCard(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    // A single dash before a word then reads as a long option: -id 5 means --id 5, not the short
    // options i and d.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption idOption(QStringLiteral("id"), QStringLiteral("Substance identifier."), QStringLiteral("N"));
    const QCommandLineOption tavcOption(QStringLiteral("tavc"), QStringLiteral("Card code."), QStringLiteral("CODE"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Language code."),
                                            QStringLiteral("N"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("text, html or rtf."),
                                          QStringLiteral("FORMAT"), QStringLiteral("text"));
    parser.addOptions({idOption, tavcOption, languageOption, formatOption});
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("Database file."));

    const QString usage =
        QStringLiteral("usage: vantoris-tool card DATABASE (--id N | --tavc CODE) [--language N] [--format text|html|rtf]\n");
    // The parser takes the first entry for the program name and skips it; without "card" in front,
    // the first real argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("card")} + args)) {
        err << "vantoris-tool card: " << parser.errorText() << "\n" << usage;
        return usageError;
    }
    const QStringList positional = parser.positionalArguments();
    // Equal answers mean that both of --id and --tavc were given or neither was, and exactly one
    // must choose the card.
    if (positional.size() != 1 || parser.isSet(idOption) == parser.isSet(tavcOption)) {
        err << usage;
        return usageError;
    }
    // Stays empty when --tavc is used, and the steps below choose their path by that. The tests
    // ask whether a value is present, so --id 0 still counts as an identifier.
    std::optional<qint16> id;
    if (parser.isSet(idOption)) {
        id = int16Argument(parser.value(idOption));
        if (!id) {
            err << "vantoris-tool card: --id takes a whole number from -32768 to 32767\n";
            return usageError;
        }
    }
    const QString format = parser.value(formatOption).toLower();
    if (format != QLatin1String("text") && format != QLatin1String("html") && format != QLatin1String("rtf")) {
        err << "vantoris-tool card: --format takes text, html or rtf\n";
        return usageError;
    }
    qint16 language = 0;
    if (parser.isSet(languageOption)) {
        const std::optional<qint16> code = int16Argument(parser.value(languageOption));
        if (!code) {
            err << "vantoris-tool card: --language takes a whole number from -32768 to 32767\n";
            return usageError;
        }
        language = *code;
    } else {
        // The settings are read only when no language was given on the command line.
        common::loadSettings();
        language = common::currentLanguage();
    }

    db::Connection connection;
    QString reason;
    if (!db::checkDatabase(positional.first(), &reason)) {
        err << "vantoris-tool card: cannot open " << positional.first() << ": " << terminalText(reason) << "\n";
        return 1;
    }
    if (!connection.open(positional.first(), db::Connection::OpenMode::ReadOnly)) {
        err << "vantoris-tool card: cannot open " << positional.first() << ": " << connection.lastError() << "\n";
        return 1;
    }
    // This has to wait for the open connection. A language taken from the settings is not tested
    // here.
    if (parser.isSet(languageOption)) {
        if (const QString missing = missingLanguageMessage(connection, language); !missing.isEmpty()) {
            err << "vantoris-tool card: " << missing << "\n";
            return usageError;
        }
    }
    QString tavc;
    if (!id) {
        QString readError;
        // An empty result has two meanings: with readError filled the database could not be read,
        // otherwise no card has the code.
        const std::optional<QString> stored = card::storedCardCode(connection, parser.value(tavcOption), &readError);
        if (!stored) {
            if (!readError.isEmpty())
                err << "vantoris-tool card: " << db::unreadableDatabaseMessage(readError) << "\n";
            else
                err << "vantoris-tool card: no card with the code \"" << parser.value(tavcOption) << "\"\n";
            return 1;
        }
        tavc = *stored;
    }
    const db::UiTextRow uiTexts = db::UiTextRow::load(connection, language);
    card::CardComposer composer(connection, uiTexts, language);
    QTextDocument document;
    QString error;
    // Exactly one of id and tavc has been filled by now, so *id is read only when it holds a
    // value.
    const bool ok = id ? composer.initCard(document, *id, &error)
                       : composer.initTav(document, tavc, true, &error);
    if (!ok) {
        err << "vantoris-tool card: the card cannot be composed: " << terminalText(error) << "\n";
        return 1;
    }

    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    // HTML and text are encoded as UTF-8 here, while the RTF is written as toRtf gives it. The
    // last branch can only be text, since other formats were refused above.
    if (format == QLatin1String("rtf"))
        out.write(card::toRtf(document));
    else if (format == QLatin1String("html"))
        out.write(card::toCardHtml(document).toUtf8());
    else
        out.write(card::toCardText(document).toUtf8());
    out.flush();
    return 0;
}

} // namespace tool
