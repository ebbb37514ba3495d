// hazard_windows_demo DATABASE [--un UN] [--night] [--larger] [--zoom PERCENT] [--preview]
// Shows the main window with the substances of UN number UN (default 1428) and the card window of
// the first with its hazard band, in day or night colours, for looking at them and for the
// screenshots under docs/ (not a test). --preview also shows the print preview of the cards of that
// search, whose paper stays white by night.
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "card/CardComposer.h"
#include "print/PrintJob.h"
#include "print/Printing.h"
#include "search/ResultsGrid.h"
#include "support/TestSupport.h"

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
    testsupport::TemporarySettings temporarySettings;
    const QString section = settings::windowSection();
    settings::writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));
    settings::writeSetting(section, QStringLiteral("MainLeft"), QStringLiteral("600"));
    settings::writeSetting(section, QStringLiteral("MainTop"), QStringLiteral("600"));
    settings::writeSetting(section, QStringLiteral("MainWidth"), QStringLiteral("10500"));
    settings::writeSetting(section, QStringLiteral("MainHeight"), QStringLiteral("6000"));
    settings::writeSetting(section, QStringLiteral("CardLeft"), QStringLiteral("11400"));
    settings::writeSetting(section, QStringLiteral("CardTop"), QStringLiteral("600"));
    settings::writeSetting(section, QStringLiteral("CardWidth"), QStringLiteral("10500"));
    settings::writeSetting(section, QStringLiteral("CardHeight"), QStringLiteral("8400"));
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--un"))
            un = args.value(++i);
        else if (args[i] == QLatin1String("--night"))
            settings::writeSetting(section, QStringLiteral("NightColours"), QStringLiteral("1"));
        else if (args[i] == QLatin1String("--larger"))
            settings::writeSetting(section, QStringLiteral("LargerText"), QStringLiteral("1"));
        else if (args[i] == QLatin1String("--zoom"))
            settings::writeSetting(section, QStringLiteral("CardZoom"), args.value(++i));
        else if (args[i] == QLatin1String("--preview"))
            preview = true;
    }
    settings::loadSettings();

    MainWindow window;
    window.dbConnect(database);
    window.show();
    window.findChild<QComboBox*>(QStringLiteral("dcUNNumber"))->setEditText(un);
    window.cmdFind_Click();
    auto* grid = window.findChild<search::ResultsGrid*>(QStringLiteral("mshSearchRes"));
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());

    std::unique_ptr<card::CardComposer> composer;
    if (preview) {
        composer = std::make_unique<card::CardComposer>(window.session().connection(), window.session().uiTexts(),
                                                        settings::currentLanguage());
        QTimer::singleShot(300, &app, [&] {
            print::PrintJob job;
            job.connection = &window.session().connection();
            job.languageCode = settings::currentLanguage();
            job.choice = 4;
            if (window.lastCriteria())
                job.lastSearch = search::buildCondition(*window.lastCriteria());
            job.compose = print::composeWith(*composer);
            print::printOut(job, true, &window);
        });
    }
    return app.exec();
}
