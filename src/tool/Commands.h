#pragma once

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

} // namespace tool
