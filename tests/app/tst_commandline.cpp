/*
 * Starts each of the two built programs as a child process with one argument and checks how it
 * exits, how its stdout begins and that stderr stays empty. Qt Test calls helpAndVersion once for
 * each row of its _data slot.
 */
#include <QDir>
#include <QProcess>
#include <QtTest>

// Both programs answer --help and --version without a display and without a database.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected"); // stdout starts with this
        const QString version = QStringLiteral(VANTORIS_VERSION);
        // The newline is part of the expected text, so nothing may follow the version on its line;
        // the help rows fix just the first line of the usage.
        QTest::newRow("vantoris --version") << "vantoris" << "--version" << "vantoris " + version + "\n";
        QTest::newRow("vantoris -v") << "vantoris" << "-v" << "vantoris " + version + "\n";
        QTest::newRow("vantoris --help") << "vantoris" << "--help" << "usage: vantoris [--help | --version]\n";
        QTest::newRow("vantoris -h") << "vantoris" << "-h" << "usage: vantoris [--help | --version]\n";
        QTest::newRow("tool --version") << "vantoris-tool" << "--version" << "vantoris-tool " + version + "\n";
        QTest::newRow("tool --help") << "vantoris-tool" << "--help" << "usage: vantoris-tool COMMAND ...\n";
    }

    void helpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A platform that needs a display, and none to be had: any use of it would fail.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::tempPath());
        p.start(QDir(qEnvironmentVariable("VANTORIS_BIN_DIR")).filePath(program), {argument});
        // False for a program that could not start as well as for one still running after 60
        // seconds, so a wrong folder in VANTORIS_BIN_DIR ends the row here.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        // A Qt warning on stderr fails the row even when the output and the exit code are right.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()), QString());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
