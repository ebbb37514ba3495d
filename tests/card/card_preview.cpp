// Shows the card window with a real card and its hazard band, for looking at it:
// card_preview [DATABASE ID [LANGUAGE [OUT.pdf|rtf|html]]]. Without arguments it uses the small card
// fixture of the tests (substance 1, English). With VANTORIS_NIGHT=1 in night colours.
#include "CardFixture.h"

#include "app/ViewMenu.h"
#include "card/CardComposer.h"
#include "card/CardExport.h"
#include "card/CardWindow.h"
#include "card/HazardFacts.h"
#include "common/NumberText.h"
#include "db/UiTextRow.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::unique_ptr<CardFixture> fixture;
    db::Connection own;
    db::Connection* connection = nullptr;
    int id = 1;
    qint16 language = 1;
    if (args.size() >= 3) {
        if (!own.open(args[1], db::Connection::OpenMode::ReadOnly))
            return 1;
        connection = &own;
        id = common::int32AtStart(args[2], 1);
        if (args.size() >= 4)
            language = qint16(common::int32AtStart(args[3], 1));
    } else {
        fixture = std::make_unique<CardFixture>();
        if (!fixture->isValid())
            return 1;
        connection = &fixture->connection();
    }
    const db::UiTextRow texts = db::UiTextRow::load(*connection, language);
    card::CardComposer composer(*connection, texts, language);
    QTextDocument document;
    QString error;
    if (!composer.initCard(document, id, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    if (args.size() >= 5) {
        const auto format = card::cardFileFormatFor(args[4]);
        return format && card::saveCard(document, args[4], *format) ? 0 : 1;
    }
    common::ColourScheme scheme;
    scheme.night = qEnvironmentVariable("VANTORIS_NIGHT") == QLatin1String("1");
    app::applyColourScheme(scheme);
    card::CardWindow* window = card::CardWindow::showCard(
        document, card::readHazardBand(*connection, id, card::bandLanguage(*connection, language)));
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    return app.exec();
}
