/*
 * Runs a program to its end and collects what it left, and supplies the tool's path and an
 * environment that keeps it off the user's settings.
 */
#include "support/ToolRun.h"

#include <QProcess>

namespace testsupport {

ToolResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs,
                      const QString& workingDir)
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, args);
    ToolResult r;
    // Also false when the program could not be started. The result then keeps its defaults, exit
    // code -1 and no output, and QProcess kills a program still running when it is destroyed.
    if (!process.waitForFinished(timeoutMs))
        return r;
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

QString toolPath()
{
    return qEnvironmentVariable("VANTORIS_BIN_DIR") + QStringLiteral("/vantoris-tool");
}

QProcessEnvironment toolEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both are replaced, because Qt looks at XDG_CONFIG_HOME before it falls back to .config under
    // HOME.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

} // namespace testsupport
