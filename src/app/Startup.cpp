#include "app/Startup.h"

#include "app/DateText.h"
#include "app/Dialogs.h"
#include "app/DisclaimerDialog.h"
#include "app/MainWindow.h"
#include "app/ProductInfo.h"
#include "app/Settings.h"
#include "app/WindowRegistry.h"
#include "db/DatabaseChecks.h"

#include <QApplication>

#include <exception>

namespace app {

QString dataAccessMessage()
{
    return QStringLiteral("Application requires that Microsoft Data Access Components 2.5 should be installed "
                          "first.\nYou can download MDAC 2.5 from Microsoft site (")
        + product::dataAccessDownload() + QStringLiteral(") ");
}

std::unique_ptr<MainWindow> startUp(const QString& databasePath)
{
    Prompter& prompter = appPrompter();
    try {
        settings::loadSettings();
        if (!db::checkDataAccess()) {
            prompter.showMessage(dataAccessMessage(), MessageIcon::Stop);
            return nullptr;
        }
        if (!db::checkDatabase(databasePath)) {
            prompter.showMessage(QStringLiteral("The database could not be opened!"), MessageIcon::Stop);
            return nullptr;
        }
        setDatabaseDate(parseDateText(QStringLiteral("01-01-2003")).value_or(defaultDatabaseDate()));

        // Hiding the disclaimer must not end the program before the main window is shown.
        const bool quitOnLast = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        auto window = std::make_unique<MainWindow>();
        WindowRegistry::add(window.get());
        window->dbConnect(databasePath);
        if (!settings::disclaimerAccepted()) {
            DisclaimerDialog disclaimer;
            disclaimer.exec();
            settings::acceptDisclaimer();
        }
        window->show();
        // After the window: reading a whole large file must not delay it.
        window->checkDatabaseInBackground(databasePath);
        QApplication::setQuitOnLastWindowClosed(quitOnLast);
        return window;
    } catch (const std::exception& e) {
        prompter.showMessage(QStringLiteral("Critical Error: ") + QString::fromLocal8Bit(e.what()),
                             MessageIcon::Stop);
    } catch (...) {
        prompter.showMessage(QStringLiteral("Critical Error: unknown failure"), MessageIcon::Stop);
    }
    return nullptr;
}

} // namespace app
