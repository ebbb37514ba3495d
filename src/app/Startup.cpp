/*
 * Brings the program from nothing to a shown main window, or to nullptr after a message. Settings
 * are loaded first, then data access and the database file are checked, so a failed check ends the
 * start before any window is built. The window is connected before it is shown, with the
 * disclaimer in between when it has not been accepted. Exceptions from these steps end in a
 * message here instead of reaching the caller.
 */
#include "app/Startup.h"

#include "app/DisclaimerDialog.h"
#include "app/MainWindow.h"
#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/ProductInfo.h"
#include "common/Settings.h"
#include "common/WindowRegistry.h"
#include "db/DatabaseChecks.h"

#include <QApplication>

#include <exception>

namespace app {

QString dataAccessMessage()
{
    return QStringLiteral("Application requires that Microsoft Data Access Components 2.5 should be installed "
                          "first.\nYou can download MDAC 2.5 from Microsoft site (")
        + common::dataAccessDownload() + QStringLiteral(") ");
}

std::unique_ptr<MainWindow> startUp(const QString& databasePath)
{
    common::Prompter& prompter = common::appPrompter();
    try {
        common::loadSettings();
        if (!db::checkDataAccess()) {
            prompter.showMessage(dataAccessMessage(), common::MessageIcon::Stop);
            return nullptr;
        }
        if (!db::checkDatabase(databasePath)) {
            prompter.showMessage(QStringLiteral("The database could not be opened!"), common::MessageIcon::Stop);
            return nullptr;
        }

        // Hiding the disclaimer must not end the program before the main window is shown.
        const bool quitOnLast = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        // Held by a unique_ptr, so an exception in a later step destroys the half-started window.
        auto window = std::make_unique<MainWindow>();
        common::WindowRegistry::add(window.get());
        window->dbConnect(databasePath);
        if (!common::disclaimerAccepted()) {
            DisclaimerDialog disclaimer;
            disclaimer.exec();
            common::acceptDisclaimer();
        }
        window->show();
        // After the window: reading a whole large file must not delay it.
        window->checkDatabaseInBackground(databasePath);
        // Puts back the value saved above, now that a visible window keeps the program running.
        QApplication::setQuitOnLastWindowClosed(quitOnLast);
        return window;
    } catch (const std::exception& e) {
        // what() yields plain bytes, read here in the system's local encoding.
        prompter.showMessage(QStringLiteral("Critical Error: ") + QString::fromLocal8Bit(e.what()),
                             common::MessageIcon::Stop);
    } catch (...) {
        prompter.showMessage(QStringLiteral("Critical Error: unknown failure"), common::MessageIcon::Stop);
    }
    return nullptr;
}

} // namespace app
