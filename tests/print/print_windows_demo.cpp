// print_windows_demo preview|progress|selection|status|setup: shows one printing window with sample content,
// for looking at it (not a test).

#include "PrintFixture.h"
#include "print/PreviewWindow.h"
#include "print/PrintSelection.h"
#include "print/PrintSetupDialog.h"
#include "print/PrintStatusWindow.h"
#include "print/PageSetup.h"
#include "print/Printing.h"
#include "print/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

using namespace printfixture;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    QLabel mainWindow(QStringLiteral("main window"));
    mainWindow.resize(500, 300);
    mainWindow.show();

    if (mode == QLatin1String("progress")) {
        print::ProgressWindow progress(&mainWindow);
        progress.setText(QStringLiteral("Substance 1230 of 4000"));
        progress.show();
        if (qEnvironmentVariableIsSet("DEMO_GRAB"))
            QTimer::singleShot(500, [&] { progress.grab().save(qEnvironmentVariable("DEMO_GRAB")); app.quit(); });
        return app.exec();
    }
    if (mode == QLatin1String("status")) {
        print::PrintStatusWindow status(QStringLiteral("Office laser"), QStringLiteral("ipp://printer.local"), &mainWindow);
        (void)status.reportProgress(print::printingPageLine(1230, 4000));
        status.show();
        if (qEnvironmentVariableIsSet("DEMO_GRAB"))
            QTimer::singleShot(500, [&] { status.grab().save(qEnvironmentVariable("DEMO_GRAB")); app.quit(); });
        return app.exec();
    }
    if (mode == QLatin1String("setup")) {
        print::PrintSetupDialog dialog(print::sharedPrinter(), &mainWindow);
        dialog.show();
        if (qEnvironmentVariableIsSet("DEMO_GRAB"))
            QTimer::singleShot(500, [&] { dialog.grab().save(qEnvironmentVariable("DEMO_GRAB")); app.quit(); });
        return app.exec();
    }
    if (mode == QLatin1String("selection")) {
        print::PrintSelection dialog(false, &mainWindow);
        dialog.show();
        if (qEnvironmentVariableIsSet("DEMO_GRAB"))
            QTimer::singleShot(500, [&] { dialog.grab().save(qEnvironmentVariable("DEMO_GRAB")); app.quit(); });
        return app.exec();
    }

    QTemporaryDir dir;
    db::Connection c;
    if (!openNew(c, dir.filePath(QStringLiteral("demo.db"))))
        return 1;
    (void)c.exec(QStringLiteral("BEGIN"));
    (void)addLanguage(c, 1, QStringLiteral("English"));
    for (int i = 1; i <= 120; ++i) {
        QString name = QStringLiteral("Substance number %1").arg(i);
        if (i % 7 == 0)
            name += QStringLiteral(", mixture with a rather long name that has to wrap in its column");
        (void)addTitle(c, i, 1, name);
        (void)addSubstance(c, {i, i, i * 13, QStringLiteral("33"), QStringLiteral("3"),
                               QStringLiteral("3-0%1").arg(i % 10), i % 3 ? 0 : -1});
    }
    (void)c.exec(QStringLiteral("COMMIT"));
    print::PrintJob job;
    job.connection = &c;
    job.languageCode = 1;
    job.choice = print::PrintChoice::SubstanceList;
    QTimer::singleShot(100, [&] { print::printOut(job, true, &mainWindow); });
    return app.exec();
}
