// print_windows_demo preview|progress|selection|status|setup: shows one printing window with sample content,
// for looking at it (not a test).
// print_windows_demo preview [DATABASE] [--choice N] [--language N] [--zoom whole|width|two|thumb] [--page N]:
// the preview of a printout of DATABASE (by default the list of a made-up database of 120 substances).

#include "PrintFixture.h"
#include "common/ColourScheme.h"
#include "print/PageSetup.h"
#include "print/PageView.h"
#include "print/PreviewWindow.h"
#include "print/PrintSelection.h"
#include "print/PrintSetupDialog.h"
#include "print/PrintStatusWindow.h"
#include "print/Printing.h"
#include "print/ProgressWindow.h"

#include "common/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

using namespace printfixture;

// The first argument picks the window. The four named modes return from their own branch, and
// anything else falls through to the preview, so an unknown word or a leading option also shows
// the preview.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // DEMO_NIGHT=1 shows the windows in the night colours.
    if (qEnvironmentVariableIsSet("DEMO_NIGHT")) {
        // The scheme and the palette are set before the first window is made, so all windows start
        // out in the night colours. The variable's presence counts, not its value.
        common::ColourScheme night;
        night.night = true;
        common::setCurrentColourScheme(night);
        QApplication::setPalette(night.palette(QApplication::palette()));
    }
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    // Parent of the windows below. It is declared before them on the stack, so they are destroyed
    // first and it never deletes a child that lives on the stack.
    QLabel mainWindow(QStringLiteral("main window"));
    mainWindow.resize(500, 300);
    mainWindow.show();

    if (mode == QLatin1String("progress")) {
        print::ProgressWindow progress(&mainWindow);
        progress.setText(QStringLiteral("Substance 1230 of 4000"));
        progress.show();
        // DEMO_GRAB holds a file name: half a second after the start a picture of the window is
        // saved there and the program ends. Capturing by reference works because app.exec() runs
        // inside this scope, while `progress` is still alive.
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

    // Reached for the preview alone, so the other modes take no options. process() prints a
    // message and exits on an unknown option.
    QCommandLineParser parser;
    const QCommandLineOption choiceOption(QStringLiteral("choice"), QStringLiteral("What to print (0 to 4)."),
                                          QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Language code."), QStringLiteral("N"));
    const QCommandLineOption zoomOption(QStringLiteral("zoom"), QStringLiteral("whole, width, two or thumb."),
                                        QStringLiteral("ZOOM"), QStringLiteral("whole"));
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("The page to show."), QStringLiteral("N"),
                                        QStringLiteral("1"));
    parser.addOptions({choiceOption, languageOption, zoomOption, pageOption});
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("preview"));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("A database to print from."));
    parser.process(app);

    // Declared before the connection, so the connection is destroyed first and the directory is
    // removed once the database in it is closed.
    QTemporaryDir dir;
    db::Connection c;
    print::PrintJob job;
    // The job keeps a bare pointer, so `c` has to outlive each use of the job, including the
    // delayed one in the timer below.
    job.connection = &c;
    job.languageCode = 1;
    // Text that is no number reads as 0, and a number outside the known choices falls back to the
    // substance list.
    job.choice = print::printChoiceFromNumber(parser.value(choiceOption).toInt()).value_or(print::PrintChoice::SubstanceList);
    // Position 0 is the mode word, so a database counts only when it comes second: "preview x.db"
    // gives two positional arguments, "x.db" alone just one.
    if (parser.positionalArguments().size() > 1) {
        if (!c.open(parser.positionalArguments().at(1), db::Connection::OpenMode::ReadOnly))
            return 1;
        // The settings are loaded first because the language is read from them. A --language
        // option still overrides it further down.
        common::loadSettings();
        job.languageCode = common::currentLanguage();
    } else {
        if (!openNew(c, dir.filePath(QStringLiteral("demo.db"))))
            return 1;
        (void)c.exec(QStringLiteral("BEGIN"));
        (void)addLanguage(c, 1, QStringLiteral("English"));
        // The 240 inserts share one transaction, which spares a write to disk for each. The
        // numbers run from 13 to 1560, and every third substance gets the default value -1.
        for (int i = 1; i <= 120; ++i) {
            QString name = QStringLiteral("Substance number %1").arg(i);
            // Every seventh name, 17 of the 120, is long enough to show how the list wraps a
            // column.
            if (i % 7 == 0)
                name += QStringLiteral(", mixture with a rather long name that has to wrap in its column");
            (void)addTitle(c, i, 1, name);
            (void)addSubstance(c, {i, i, i * 13, QStringLiteral("33"), QStringLiteral("3"),
                                   QStringLiteral("3-0%1").arg(i % 10), i % 3 ? 0 : -1});
        }
        (void)c.exec(QStringLiteral("COMMIT"));
    }
    if (parser.isSet(languageOption))
        job.languageCode = qint16(parser.value(languageOption).toInt());

    const QString zoom = parser.value(zoomOption);
    // These are object names of actions in the preview window, looked up below. An unknown zoom
    // word gives the whole page.
    const QString action = zoom == QLatin1String("width") ? QStringLiteral("actPageWidth")
        : zoom == QLatin1String("two")                    ? QStringLiteral("actTwoPages")
        : zoom == QLatin1String("thumb")                  ? QStringLiteral("actThumbnail")
                                                          : QStringLiteral("actWholePage");
    const int page = parser.value(pageOption).toInt();
    // Runs once the event loop has started. The job and the main window are captured by reference,
    // which holds because main stays in app.exec() until the program ends.
    QTimer::singleShot(100, [&] {
        print::printOut(job, true, &mainWindow);
        // There is no preview window if the printout ended without one, and then there is nothing
        // to set up.
        if (print::PreviewWindow* preview = print::previewWindow()) {
            // Once the window has its maximised size.
            QTimer::singleShot(300, [=] {
                // The inner lambda copies what it uses: `preview` is a local of the outer lambda
                // and is gone when this one runs. A renamed action is passed over without a
                // message.
                if (QAction* a = preview->findChild<QAction*>(action))
                    a->trigger();
                preview->pageView()->setCurrentPage(page);
            });
        }
    });
    return app.exec();
}
