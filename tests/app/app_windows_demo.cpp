// app_windows_demo main|disclaimer|about|update|icon [OUT.png]: shows one window of the program with
// sample content, for looking at it (not a test). With OUT.png the window's picture (for icon: the
// program's icon) is saved there instead and the program ends, so that two builds can be compared.

#include "app/AboutDialog.h"
#include "common/DateText.h"
#include "app/DisclaimerDialog.h"
#include "app/MainWindow.h"
#include "common/Settings.h"
#include "search/SearchFixture.h"
#include "support/TestSupport.h"
#include "update/UpdateDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<QWidget> makeWindow(const QString& mode, const QString& database)
{
    if (mode == QLatin1String("disclaimer"))
        return std::make_unique<DisclaimerDialog>();
    if (mode == QLatin1String("about"))
        return std::make_unique<AboutDialog>(QDate(2003, 1, 1));
    if (mode == QLatin1String("update"))
        return std::make_unique<update::UpdateDialog>(update::UpdateEnvironment{});
    auto window = std::make_unique<MainWindow>();
    if (fixture::createDatabase(database)) {
        window->dbConnect(database);
        window->findChild<QComboBox*>(QStringLiteral("dcName"))->setEditText(QStringLiteral("A"));
        window->cmdFind_Click();
    }
    return window;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    testsupport::TemporarySettings temporarySettings;
    common::loadSettings();
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("main"));
    const QString out = args.value(2);

    std::unique_ptr<QWidget> window = makeWindow(mode, dir.filePath(QStringLiteral("Vantori.mdb")));
    if (mode == QLatin1String("icon"))
        return window->windowIcon().pixmap(64, 64).save(out.isEmpty() ? QStringLiteral("icon.png") : out) ? 0 : 1;
    window->show();
    if (!out.isEmpty())
        QTimer::singleShot(300, &app, [&] { app.exit(window->grab().save(out) ? 0 : 1); });
    return app.exec();
}
