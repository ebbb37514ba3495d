/*
 * Starts the desktop program: it answers help and version requests, sets up the application object
 * and its identity, loads Qt's translations, then searches for a database and opens the main
 * window on it. The exit code is the event loop's, or 1 when start-up yields no window.
 */
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "common/CommandLine.h"
#include "common/ProductInfo.h"
#include "update/DatabaseLocation.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

namespace {

// Read with fromLatin1 in main, so keep to plain ASCII characters here.
const char* const helpText = "usage: vantoris [--help | --version]\n\n"
                             "Olmar Vantoris Offline: dangerous-goods substances and their intervention cards.\n"
                             "Opens Vantori.mdb from the program's folder, else from the per-user data folder, else\n"
                             "from the system data folders (vantoris-tool locate prints which one).\n";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before the application object exists: no display is needed for them.
    if (const auto answered =
            common::answerHelpOrVersion(common::argumentList(argc, argv), QStringLiteral("vantoris"), QString::fromLatin1(helpText)))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quenderly"));
    QApplication::setApplicationName(QStringLiteral("Vantoris"));
    QApplication::setDesktopFileName(common::desktopId());
    QApplication::setWindowIcon(app::programIcon());

    // Qt's own dialogs and buttons in the user's language; the program's texts stay as they are.
    QTranslator qtTranslator;
    // Installed before the window is built, so that texts Qt translates during start-up are
    // covered; when no translation loads, the program runs on without one.
    if (app::loadQtTranslations(qtTranslator, QLocale::system()))
        QApplication::installTranslator(&qtTranslator);

    // Declared last, so the window is destroyed first, while the translator and the application
    // object still exist.
    std::unique_ptr<MainWindow> window = app::startUp(app::startupDatabase(app::databaseSearch()));
    if (!window)
        return 1;
    return app.exec();
}
