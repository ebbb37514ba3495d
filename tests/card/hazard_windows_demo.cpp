// hazard_windows_demo DATABASE [--un UN] [--language N] [--night] [--larger] [--zoom PERCENT]
//                     [--preview] [--dialog about|disclaimer|update]
// Shows the main window with the substances of UN number UN (default 1428) and the card window of
// the first with its hazard band, in day or night colours, for looking at them and for the
// screenshots under docs/ (not a test). --preview also shows the print preview of the cards of that
// search, whose paper stays white by night; --dialog one of the program's dialogs over them.
#include "app/AboutDialog.h"
#include "app/DisclaimerDialog.h"
#include "app/MainWindow.h"
#include "card/CardComposer.h"
#include "common/Settings.h"
#include "print/PrintJob.h"
#include "print/Printing.h"
#include "search/ResultsGrid.h"
#include "support/TestSupport.h"
#include "update/UpdateDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty())
        return 2;
    const QString database = args.takeFirst();
    QString un = QStringLiteral("1428");
    bool preview = false;
    QString dialogName;
    testsupport::TemporarySettings temporarySettings;
    const QString section = common::windowSection();
    common::writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));
    common::writeSetting(section, QStringLiteral("MainLeft"), QStringLiteral("600"));
    common::writeSetting(section, QStringLiteral("MainTop"), QStringLiteral("600"));
    common::writeSetting(section, QStringLiteral("MainWidth"), QStringLiteral("10500"));
    common::writeSetting(section, QStringLiteral("MainHeight"), QStringLiteral("6000"));
    common::writeSetting(section, QStringLiteral("CardLeft"), QStringLiteral("11400"));
    common::writeSetting(section, QStringLiteral("CardTop"), QStringLiteral("600"));
    common::writeSetting(section, QStringLiteral("CardWidth"), QStringLiteral("10500"));
    common::writeSetting(section, QStringLiteral("CardHeight"), QStringLiteral("8400"));
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--un"))
            un = args.value(++i);
        else if (args[i] == QLatin1String("--language"))
            common::writeSetting(QString(), QStringLiteral("Language"), args.value(++i));
        else if (args[i] == QLatin1String("--night"))
            common::writeSetting(section, QStringLiteral("NightColours"), QStringLiteral("1"));
        else if (args[i] == QLatin1String("--larger"))
            common::writeSetting(section, QStringLiteral("LargerText"), QStringLiteral("1"));
        else if (args[i] == QLatin1String("--zoom"))
            common::writeSetting(section, QStringLiteral("CardZoom"), args.value(++i));
        else if (args[i] == QLatin1String("--preview"))
            preview = true;
        else if (args[i] == QLatin1String("--dialog"))
            dialogName = args.value(++i);
    }
    common::loadSettings();

    MainWindow window;
    window.dbConnect(database);
    window.show();
    window.findChild<QComboBox*>(QStringLiteral("dcUNNumber"))->setEditText(un);
    window.cmdFind_Click();
    auto* grid = window.findChild<search::ResultsGrid*>(QStringLiteral("mshSearchRes"));
    QTimer::singleShot(300, &app, [grid] {
        // The card of the first row, as a double-click opens it.
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });

    std::unique_ptr<card::CardComposer> composer;
    if (preview) {
        composer = std::make_unique<card::CardComposer>(window.session().connection(), window.session().uiTexts(),
                                                        common::currentLanguage());
        QTimer::singleShot(800, &app, [&] {
            print::PrintJob job;
            job.connection = &window.session().connection();
            job.languageCode = common::currentLanguage();
            job.choice = print::PrintChoice::SelectedSubstanceCards;
            if (window.lastCriteria())
                job.lastSearch = search::buildCondition(*window.lastCriteria());
            job.compose = print::composeWith(*composer);
            print::printOut(job, true, &window);
        });
    }
    std::unique_ptr<QWidget> dialog;
    if (dialogName == QLatin1String("about"))
        dialog = std::make_unique<AboutDialog>(window.session().databaseDate(), &window);
    else if (dialogName == QLatin1String("disclaimer"))
        dialog = std::make_unique<DisclaimerDialog>(&window);
    else if (dialogName == QLatin1String("update"))
        dialog = std::make_unique<update::UpdateDialog>(update::UpdateEnvironment{});
    if (dialog)
        QTimer::singleShot(900, &app, [&] {
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
            // DEMO_GRAB=OUT.png: the dialog's own picture, then the end.
            if (qEnvironmentVariableIsSet("DEMO_GRAB"))
                QTimer::singleShot(500, &app, [&] { app.exit(dialog->grab().save(qEnvironmentVariable("DEMO_GRAB")) ? 0 : 1); });
        });
    return app.exec();
}
