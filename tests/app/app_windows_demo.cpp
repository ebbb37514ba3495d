// app_windows_demo main|disclaimer|about|update|confirm|changes|icon [OUT.png]: shows one window of the
// program with sample content, for looking at it (not a test). With OUT.png the window's picture (for
// icon: the program's icon) is saved there instead and the program ends, so that two builds can be
// compared. DEMO_NIGHT=1 and DEMO_LARGER=1 show it in night colours and with larger text.

#include "app/AboutDialog.h"
#include "app/DisclaimerDialog.h"
#include "app/MainWindow.h"
#include "app/ViewMenu.h"
#include "common/DateText.h"
#include "common/Settings.h"
#include "search/SearchFixture.h"
#include "support/TestSupport.h"
#include "update/ChangesWindow.h"
#include "update/UpdateDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// A summary as an update of a real edition shows it: a few of every kind, a warning, a signature.
update::ChangeSummary sampleSummary()
{
    using namespace update;
    ChangeSummary s;
    const QList<LanguageName> shown{{1, QStringLiteral("English")}, {2, QStringLiteral("Deutsch")},
                                    {3, QStringLiteral("Français")}};
    s.before = DatabaseFigures{QDate(2025, 12, 1), 3987, 398, 600, 20, shown, {1, 2, 3}};
    s.after = DatabaseFigures{QDate(2026, 12, 1), 4002, 401, 612, 20, shown, {1, 2, 3}};
    s.language = 1;
    s.substances = {
        {ChangeKind::Added, 3550, QStringLiteral("COBALT DIHYDROXIDE POWDER"), {}},
        {ChangeKind::Added, 3551, QStringLiteral("SODIUM ION BATTERIES with organic electrolyte"), {}},
        {ChangeKind::Removed, 1203, QStringLiteral("MOTOR SPIRIT"), {}},
        {ChangeKind::Changed, 1005, QStringLiteral("AMMONIA, ANHYDROUS"), {{QStringLiteral("HIN"), QStringLiteral("268"), QStringLiteral("286")}}},
        {ChangeKind::Changed, 1993, QStringLiteral("FLAMMABLE LIQUID, N.O.S."),
         {{QStringLiteral("card code"), QStringLiteral("L-01"), QStringLiteral("L-04")},
          {QStringLiteral("default"), QStringLiteral("No"), QStringLiteral("Yes")}}},
    };
    s.cards = {{ChangeKind::Added, QStringLiteral("L-12")}, {ChangeKind::Changed, QStringLiteral("L-01")}};
    s.imported = true;
    s.linesRead = 101234;
    s.linesSkipped = 1;
    s.firstSkipped = {ImportLogEntry{5120, 5119, QStringLiteral("3550|T-9|Yes"), QStringLiteral("not enough fields"), false}};
    s.signature = SignatureNote{true, true, QStringLiteral("Signed: Vantoris data 2026-12 (key 3F1A9C2B7D4E6F80)")};
    s.warnings = gateWarnings(s);
    return s;
}

std::unique_ptr<QWidget> makeWindow(const QString& mode, const QString& database)
{
    if (mode == QLatin1String("disclaimer"))
        return std::make_unique<DisclaimerDialog>();
    if (mode == QLatin1String("about"))
        return std::make_unique<AboutDialog>(QDate(2003, 1, 1));
    if (mode == QLatin1String("update"))
        return std::make_unique<update::UpdateDialog>(update::UpdateEnvironment{});
    if (mode == QLatin1String("confirm") || mode == QLatin1String("changes"))
        return std::make_unique<update::ChangesWindow>(sampleSummary(), mode == QLatin1String("confirm")
                                                                            ? update::ChangesWindow::Mode::Confirm
                                                                            : update::ChangesWindow::Mode::ReadOnly);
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
    common::ColourScheme scheme;
    scheme.night = qEnvironmentVariable("DEMO_NIGHT") == QLatin1String("1");
    scheme.largerText = qEnvironmentVariable("DEMO_LARGER") == QLatin1String("1");
    scheme.save(); // the main window applies the stored scheme
    app::applyColourScheme(scheme);

    std::unique_ptr<QWidget> window = makeWindow(mode, dir.filePath(QStringLiteral("Vantori.mdb")));
    if (mode == QLatin1String("icon"))
        return window->windowIcon().pixmap(64, 64).save(out.isEmpty() ? QStringLiteral("icon.png") : out) ? 0 : 1;
    window->show();
    if (!out.isEmpty())
        QTimer::singleShot(300, &app, [&] { app.exit(window->grab().save(out) ? 0 : 1); });
    return app.exec();
}
