#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command-line conventions both programs share. They are answered from the raw arguments,
// before the application object exists, so that neither a display nor a database is needed.
namespace common {

// The arguments as text, the program's name first.
QStringList argumentList(int argc, char* argv[]);

// "PROGRAM VERSION", the line --version prints.
QString versionLine(const QString& program);

// Answers --help (-h, -?) and --version (-v) when `arguments` hold one: prints `help` or the version
// line on stdout and returns the exit code. Other arguments are left alone (the window system's own
// options among them).
std::optional<int> answerHelpOrVersion(const QStringList& arguments, const QString& program, const QString& help);

} // namespace common
