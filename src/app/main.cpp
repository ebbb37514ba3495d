#include "app/MainWindow.h"
#include "app/Startup.h"
#include "db/DatabaseChecks.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quenderly"));
    QApplication::setApplicationName(QStringLiteral("Vantoris"));

    std::unique_ptr<MainWindow> window = app::startUp(db::pathBesideProgram(db::databaseFileName()));
    if (!window)
        return 1;
    return app.exec();
}
