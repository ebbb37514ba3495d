#include "tool/Commands.h"

#include "card/HazardFacts.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"

#include <QDir>
#include <QTextStream>

namespace tool {

namespace {

// A field as one cell of a tab-separated line; nothing in it reaches the terminal as a control.
QString cell(QString text)
{
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return common::withoutControlCharacters(text);
}

// check DATABASE --hazards: one line per fault (UN, name, field, value, reason), tab-separated.
int checkHazards(const QString& path, QTextStream& out)
{
    QTextStream err(stderr);
    db::Connection connection;
    if (!connection.open(path, db::Connection::OpenMode::ReadOnly)) {
        err << "vantoris-tool check: cannot open " << path << ": " << terminalText(connection.lastError()) << "\n";
        return 1;
    }
    QString error;
    const std::optional<QList<card::HazardProblem>> problems = card::hazardProblems(connection, &error);
    if (!problems) {
        err << "vantoris-tool check: " << terminalText(error) << "\n";
        return 1;
    }
    for (const card::HazardProblem& p : *problems)
        out << cell(p.unNumber) << '\t' << cell(p.name) << '\t' << p.field << '\t' << cell(p.value) << '\t'
            << p.reason << "\n";
    out.flush();
    if (problems->isEmpty())
        err << "vantoris-tool check: every HIN is in the ADR list and every label has its placard\n";
    else
        err << "vantoris-tool check: " << problems->size() << " hazard fault(s)\n";
    return problems->isEmpty() ? 0 : 1;
}

} // namespace

// check DATABASE: exit 0 when the file is a usable database of this program and SQLite's integrity
// check finds every page sound and every index in agreement with its table, 1 when it is not (a
// damaged file with the check's first lines).
// check DATABASE --hazards: the substances whose HIN or label the band cannot show as the ADR has it.
int runCheck(const QStringList& args)
{
    QStringList rest = args;
    const bool hazards = rest.removeAll(QStringLiteral("--hazards")) > 0;
    if (rest.size() != 1 || rest.at(0).startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "usage: vantoris-tool check DATABASE [--hazards]\n";
        return usageError;
    }
    const QString& path = rest.at(0);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    QString reason;
    if (!db::checkDatabase(path, &reason)) {
        out << QDir::toNativeSeparators(path) << ": not a usable database\n";
        out.flush();
        QTextStream(stderr) << "vantoris-tool check: " << terminalText(reason) << "\n";
        return 1;
    }
    if (hazards)
        return checkHazards(path, out);
    const QStringList problems = db::integrityProblems(path, db::Connection::IntegrityCheck::Full);
    if (!problems.isEmpty()) {
        out << QDir::toNativeSeparators(path) << ": damaged database\n";
        for (const QString& line : problems)
            out << "  " << terminalText(line) << "\n";
        return 1;
    }
    out << QDir::toNativeSeparators(path) << ": usable database\n";
    return 0;
}

} // namespace tool
