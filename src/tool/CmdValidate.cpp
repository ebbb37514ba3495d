#include "tool/Commands.h"

#include "card/AdrLabels.h"
#include "card/HinMeaning.h"
#include "update/DataFileCheck.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace tool
{

namespace
{

// Messages quote the file's text: a control character in it must not reach the terminal.
QString printable(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

// validate DATAFILE [--strict]: reads the data file as the import would, writes nothing, and prints
// one finding per line in the form compilers use, so that editors and build logs can jump to it:
//   FILE:LINE: error: MESSAGE     (a line the import would skip)
//   FILE:LINE: warning: MESSAGE   (imported, but it would serve a crew badly)
// then "N errors, M warnings". Exit 0 without errors (1 with --strict and warnings), 1 with errors,
// 2 on usage errors.
int runValidate(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Warnings fail the check too."));
    parser.addOption(strict);
    if (!parser.parse(QStringList { QStringLiteral("validate") } + args)
        || parser.positionalArguments().size() != 1) {
        err << "vantoris-tool validate: "
            << (parser.errorText().isEmpty() ? QStringLiteral("one data file expected") : parser.errorText())
            << "\n"
            << "usage: vantoris-tool validate DATAFILE [--strict]\n";
        return usageError;
    }
    const QString file = parser.positionalArguments().first();
    if (!QFileInfo(file).isFile()) {
        err << "vantoris-tool validate: '" << file << "' is not a file\n";
        return usageError;
    }

    update::HazardRules rules;
    rules.isValidHin = [](const QString& hin) { return card::isValidHin(hin); };
    rules.undrawnLabelCodes = [](const QString& label) { return card::unknownLabelCodes(label); };
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    const update::DataFileCheckResult result
        = update::checkDataFile(file, rules, [&](const update::DataFileFinding& f) {
              out << file;
              if (f.line > 0)
                  out << ':' << f.line;
              out << (f.error ? ": error: " : ": warning: ") << printable(f.message) << '\n';
          });
    out << result.errors << " errors, " << result.warnings << " warnings\n";
    if (result.errors > 0)
        return 1;
    return parser.isSet(strict) && result.warnings > 0 ? 1 : 0;
}

} // namespace tool
