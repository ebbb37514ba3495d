#include "tool/Commands.h"

#include "update/Signature.h"
#include "update/UpdatePolicy.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace tool
{

// verify DATAFILE [--key KEY]...: checks the data file against its ".minisig" with the keys of the
// settings ("TrustedKeys") and those given, and prints the outcome as the update's summary does.
// Exit 0 when a trusted key signed the file as it is, 1 for anything else, 2 on usage errors.
int runVerify(const QStringList& args)
{
    QTextStream err(stderr);
    const char* usage = "usage: vantoris-tool verify DATAFILE [--key KEY]...\n";
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption keyOption(QStringLiteral("key"),
        QStringLiteral("A minisign public key (RW...) to trust besides the settings'."),
        QStringLiteral("KEY"));
    parser.addOption(keyOption);
    if (!parser.parse(QStringList { QStringLiteral("verify") } + args)
        || parser.positionalArguments().size() != 1) {
        err << "vantoris-tool verify: "
            << (parser.errorText().isEmpty() ? QStringLiteral("one data file expected") : parser.errorText())
            << "\n"
            << usage;
        return usageError;
    }
    const QString file = parser.positionalArguments().first();
    if (!QFileInfo(file).isFile()) {
        err << "vantoris-tool verify: '" << file << "' is not a file\n" << usage;
        return usageError;
    }
    update::UpdatePolicy policy = update::loadUpdatePolicy();
    for (const QString& problem : policy.keyProblems)
        err << "vantoris-tool verify: TrustedKeys: " << problem << "\n";
    for (const QString& text : parser.values(keyOption)) {
        QString error;
        const auto key = update::parsePublicKey(text, &error);
        if (!key) {
            err << "vantoris-tool verify: " << error << "\n" << usage;
            return usageError;
        }
        if (!policy.trustedKeys.contains(*key))
            policy.trustedKeys.append(*key);
    }
    const update::SignatureCheck check = update::checkDataFileSignature(file, policy.trustedKeys);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << check.text() << "\n";
    if (!check.detail.isEmpty())
        err << "vantoris-tool verify: " << check.detail << "\n";
    return check.status == update::SignatureCheck::Status::Trusted ? 0 : 1;
}

} // namespace tool
