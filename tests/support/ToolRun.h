#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a program run left: its exit code (-1 when it crashed or did not end in time) and its
// output and errors, read as UTF-8 as vantoris-tool writes them.
struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `args` in `env` (in `workingDir` when one is given) and waits up to
// `timeoutMs` for it to end.
ToolResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                      int timeoutMs = 60000, const QString& workingDir = QString());

// The vantoris-tool of this build, from VANTORIS_BIN_DIR (which ctest sets).
QString toolPath();

// This process's environment with HOME and the settings folder at `home`, so that a run neither
// reads nor writes the user's real settings.
QProcessEnvironment toolEnvironment(const QString& home);

} // namespace testsupport
