/*
 * Draws one hazard picture, either a row of placards, an orange plate or the hazard band of a
 * substance, and saves it as a PNG file. runPicture checks the combination of options and the
 * height, then passes a null image to one of three draw functions. That function validates its own
 * value, creates the image through blankImage and paints it, returning 0 or an exit code after a
 * message on stderr. The file is written only after a 0, and only the band needs a database.
 */
#include "tool/Commands.h"

#include "card/AdrLabels.h"
#include "card/HazardFacts.h"
#include "card/HazardPainter.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "db/Session.h"
#include "db/UnNumber.h"

#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace tool {

namespace {

// Heights are in pixels; the width is not an option but follows from the kind of picture and its
// content.
constexpr int defaultHeight = 256;
constexpr int largestHeight = 4096;

// The width is rounded up so that a fraction of a pixel is not cut off at the right edge, and is
// at least 1 because a QImage of width 0 is null and cannot be painted on. The fill is needed too,
// since a new QImage holds uninitialised pixels.
QImage blankImage(qreal width, int height, const QColor& fill)
{
    QImage image(qMax(1, int(std::ceil(width))), height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Each kind of picture: 0 with `image` drawn, else the exit code after the message on `err`.
int drawLabels(const QString& value, int height, QImage& image, QTextStream& err)
{
    const QStringList codes = card::adrLabelCodes(value);
    if (codes.isEmpty()) {
        err << "vantoris-tool picture: --label names no label\n";
        return 1;
    }
    // Every code is checked before the image is created, so a wrong one late in the list leaves
    // nothing half drawn.
    for (const QString& code : codes) {
        if (!card::isAdrLabelCode(code)) {
            err << "vantoris-tool picture: \"" << code << "\" is not an ADR label code\n";
            return 1;
        }
    }
    // One placard per label, side by side.
    const qreal gap = height * 0.06;
    // There is one gap fewer than there are labels. Two labels at height 256 have a gap of 15.36,
    // so the width is 527.36, rounded up to 528, and the second placard starts at 271.36.
    image = blankImage(codes.size() * height + (codes.size() - 1) * gap, height, Qt::transparent);
    QPainter painter(&image);
    for (qsizetype i = 0; i < codes.size(); ++i)
        card::paintPlacard(painter, QRectF(i * (height + gap), 0, height, height), codes.at(i));
    return 0;
}

int drawPlate(const QString& value, int height, QImage& image, QTextStream& err)
{
    // value() gives an empty string for a part that does not exist, so "1203" without a slash is
    // refused rather than read out of range. "/1203" passes with an empty HIN, and "33/1203/5"
    // fails on its three parts.
    const QStringList parts = value.split(u'/');
    const QString hin = parts.value(0).trimmed();
    const QString un = parts.value(1).trimmed();
    // Signs are excluded on their own, so that "+12" is not taken for a UN number, and the length
    // limit keeps the value at 9999 or below.
    const bool unValid = !un.isEmpty() && un.size() <= 4 && common::isWholeNumber(un) && !un.startsWith(u'-')
        && !un.startsWith(u'+');
    if (parts.size() != 2 || (!hin.isEmpty() && !card::isValidHin(hin)) || !unValid) {
        err << "vantoris-tool picture: --plate takes a HIN and a UN number of up to four digits, as in 33/1203\n";
        return 1;
    }
    // The plate is 4 wide to 3 high: height 256 gives 341.33, rounded up to 342, and the plate is
    // painted over that full width.
    image = blankImage(height * 4.0 / 3.0, height, Qt::transparent);
    QPainter painter(&image);
    // UN numbers have four digits on a plate as everywhere (UN 0007), so 7 is drawn as 0007.
    card::paintOrangePlate(painter, QRectF(0, 0, image.width(), height), card::normalisedHin(hin),
                           db::formatUnNumber(qint64(common::numberAtStart(un))));
    return 0;
}

// A wrong identifier or language ends in usageError, a database that cannot be read in 1. Both
// texts are checked before the database is touched.
int drawBand(const QString& idText, const QString& lang, const QString& database, int height, QImage& image,
             QTextStream& err)
{
    if (!common::isWholeNumber(idText)) {
        err << "vantoris-tool picture: --id takes a whole number\n";
        return usageError;
    }
    card::HinLanguage language = card::HinLanguage::English;
    std::optional<card::HinLanguage> chosen;
    // A null text means that --lang was not given. An empty text that is not null still goes to
    // hinLanguageFromCode as a code.
    if (!lang.isNull()) {
        chosen = card::hinLanguageFromCode(lang);
        if (!chosen) {
            err << "vantoris-tool picture: --lang takes en, de or fr\n";
            return usageError;
        }
    }
    QString reason;
    if (!db::checkDatabase(database, &reason)) {
        err << "vantoris-tool picture: cannot open " << database << ": " << terminalText(reason) << "\n";
        return 1;
    }
    db::Connection connection;
    if (!connection.open(database, db::Connection::OpenMode::ReadOnly)) {
        err << "vantoris-tool picture: cannot open " << database << ": " << connection.lastError() << "\n";
        return 1;
    }
    // This waits until the database is open because bandLanguage needs the connection, and the
    // settings are loaded before currentLanguage is asked.
    if (chosen) {
        language = *chosen;
    } else {
        // The program's language, as the card window shows the band.
        common::loadSettings();
        language = card::bandLanguage(connection, common::currentLanguage());
    }
    QString error;
    const std::optional<card::HazardBand> band =
        card::readHazardBand(connection, common::int32AtStart(idText, 0), language, &error);
    if (!band) {
        err << "vantoris-tool picture: " << terminalText(error) << "\n";
        return 1;
    }
    // The width depends on what the band holds, so the image can only be created once the band has
    // been read.
    image = blankImage(card::naturalBandWidth(height, *band), height, Qt::white);
    QPainter painter(&image);
    card::paintHazardBand(painter, QRectF(image.rect()), *band, card::BandColours{});
    return 0;
}

} // namespace

int runPicture(const QStringList& args)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    // Lets a single dash introduce a long name, so -png is read as --png and not as the letters p,
    // n and g.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption labelOption(QStringLiteral("label"), QStringLiteral("ADR label, e.g. 3+8."),
                                         QStringLiteral("CODE"));
    const QCommandLineOption plateOption(QStringLiteral("plate"), QStringLiteral("HIN/UN, e.g. 33/1203."),
                                         QStringLiteral("HIN/UN"));
    const QCommandLineOption idOption(QStringLiteral("id"), QStringLiteral("Substance identifier."), QStringLiteral("N"));
    const QCommandLineOption databaseOption(QStringLiteral("database"), QStringLiteral("Database file."),
                                            QStringLiteral("DB"));
    const QCommandLineOption pngOption(QStringLiteral("png"), QStringLiteral("Output file."), QStringLiteral("OUT"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Height in pixels."),
                                        QStringLiteral("PX"), QString::number(defaultHeight));
    const QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("en, de or fr."), QStringLiteral("LANG"));
    parser.addOptions({labelOption, plateOption, idOption, databaseOption, pngOption, sizeOption, langOption});

    const QString usage = QStringLiteral("usage: vantoris-tool picture (--label CODE | --plate HIN/UN | --id N --database "
                                         "DB [--lang en|de|fr]) --png OUT [--size PX]\n");
    if (!parser.parse(QStringList{QStringLiteral("picture")} + args)) {
        err << "vantoris-tool picture: " << parser.errorText() << "\n" << usage;
        return usageError;
    }
    // Each option given counts as 1, so --label together with --id makes 2 and is refused just
    // like none at all.
    const int kinds = int(parser.isSet(labelOption)) + int(parser.isSet(plateOption)) + int(parser.isSet(idOption));
    // --id and --database must come together, which the inequality tests in both directions, and
    // --lang is accepted only beside --id.
    if (kinds != 1 || !parser.positionalArguments().isEmpty() || !parser.isSet(pngOption)
        || parser.isSet(idOption) != parser.isSet(databaseOption)
        || (parser.isSet(langOption) && !parser.isSet(idOption))) {
        err << usage;
        return usageError;
    }
    const QString sizeText = parser.value(sizeOption);
    // A text that is no whole number becomes 0, which the lower bound of 8 then refuses with the
    // same message.
    const int height = common::isWholeNumber(sizeText) ? common::int32AtStart(sizeText, 0) : 0;
    if (height < 8 || height > largestHeight) {
        err << "vantoris-tool picture: --size takes a whole number from 8 to " << largestHeight << "\n";
        return usageError;
    }

    QImage image;
    // The null QString handed over when --lang is missing is what drawBand recognises as no
    // language chosen.
    const int failed = parser.isSet(labelOption) ? drawLabels(parser.value(labelOption), height, image, err)
        : parser.isSet(plateOption)              ? drawPlate(parser.value(plateOption), height, image, err)
                                                 : drawBand(parser.value(idOption),
                                                            parser.isSet(langOption) ? parser.value(langOption) : QString(),
                                                            parser.value(databaseOption), height, image, err);
    if (failed != 0)
        return failed;

    const QString out = parser.value(pngOption);
    // The format is named, so the file is a PNG whatever suffix the path has.
    if (!image.save(out, "PNG")) {
        err << "vantoris-tool picture: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

} // namespace tool
