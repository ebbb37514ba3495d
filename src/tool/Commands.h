#pragma once

#include "common/OutputText.h"

#include <QStringList>

// Each command of vantoris-tool takes its arguments (without the command name) and returns the
// process exit code. Messages go to stderr, results to stdout.
namespace tool {

int runCreate(const QStringList& args);
int runCheck(const QStringList& args);
int runSearch(const QStringList& args);
int runFind(const QStringList& args);
int runCard(const QStringList& args);
int runPrint(const QStringList& args);
int runUpdate(const QStringList& args);
int runDiff(const QStringList& args);
int runValidate(const QStringList& args);
int runVerify(const QStringList& args);
int runLocate(const QStringList& args);
int runHin(const QStringList& args);
int runPicture(const QStringList& args);

// The full usage of the print command (its choices and orders).
QString printUsageText();

// Exit code for usage errors.
constexpr int usageError = 2;

// A message for the terminal whose text may come from a database or a data file: its line ends
// ("\n", "\r\n") kept, every other control character, a lone CR included, as U+FFFD.
inline QString terminalText(const QString& text)
{
    QString out = common::withoutControlCharacters(text, u"\r\n");
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) == u'\r' && (i + 1 == out.size() || out.at(i + 1) != u'\n'))
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace tool
