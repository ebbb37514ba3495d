#include "support/ToolRun.h"

#include <QTemporaryDir>
#include <QtTest>

// vantoris-tool's own conventions, the same for every command: COMMAND --help, an unknown command.
class TestToolUsage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    testsupport::ToolResult tool(const QStringList& args)
    {
        return testsupport::runProgram(testsupport::toolPath(), args, testsupport::toolEnvironment(m_home.path()));
    }

private slots:
    // The usage of the command on stdout, exit 0, and nothing run: not even an update, which would
    // otherwise look for a data file.
    void commandHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage");
        for (const char* command :
             {"create", "check", "search", "find", "card", "print", "update", "locate", "hin", "picture"}) {
            const QString name = QString::fromLatin1(command);
            QTest::addRow("%s --help", command) << QStringList{name, QStringLiteral("--help")}
                                                << QStringLiteral("usage: vantoris-tool ") + name;
            QTest::addRow("%s -h after an argument", command)
                << QStringList{name, QStringLiteral("x.mdb"), QStringLiteral("-h")}
                << QStringLiteral("usage: vantoris-tool ") + name;
        }
    }
    void commandHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        const testsupport::ToolResult r = tool(args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(usage), qPrintable(r.out));
        // The command's own usage, not that of one whose name begins alike.
        QVERIFY(r.out.at(usage.size()) == u' ' || r.out.at(usage.size()) == u'\n');
        QVERIFY(r.out.contains(QStringLiteral("--timeout")));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    void unknownCommand()
    {
        const testsupport::ToolResult r = tool({QStringLiteral("bogus"), QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(QStringLiteral("vantoris-tool: unknown command 'bogus'\nusage: vantoris-tool COMMAND")),
                 qPrintable(r.err));
    }

    // After "--" a "-h" is an argument (a text to find), not a request for help.
    void helpAfterDoubleDash()
    {
        const testsupport::ToolResult r =
            tool({QStringLiteral("find"), QStringLiteral("/nonexistent/x.mdb"), QStringLiteral("--"), QStringLiteral("-h")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("could not be opened")));
    }
};

QTEST_GUILESS_MAIN(TestToolUsage)
#include "tst_toolusage.moc"
