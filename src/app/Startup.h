#pragma once

#include <QString>

#include <memory>

class MainWindow;

namespace app {

// The data-access message shown when the database layer is unusable.
QString dataAccessMessage();

// Start-up: settings, the two checks, the database date, the main window loaded and connected to
// `databasePath`, the disclaimer once per user, the main window shown. Returns the shown main
// window, or nullptr when the program must end (the reason has been shown).
std::unique_ptr<MainWindow> startUp(const QString& databasePath);

} // namespace app
