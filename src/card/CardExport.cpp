/*
 * Turns a card into clipboard data and into PDF, RTF or HTML files. RTF and HTML come from their
 * converters as bytes and go through writeBytes, while PDF is painted page by page from a clone of
 * the document. The suffix and filter functions serve the save dialog: a file name's suffix gives
 * the format, and the chosen filter can stand in when the suffix is not known.
 */
#include "card/CardExport.h"

#include "card/CardDisplay.h"
#include "card/CardHtml.h"
#include "card/CardText.h"
#include "card/RtfWriter.h"
#include "common/PdfFile.h"

#include <QFileInfo>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QSaveFile>
#include <QTextDocument>

#include <memory>

namespace card {

namespace {

// These texts are both shown in the dialog and compared in cardFileFormatForFilter, so both uses
// must share the same constants.
const QString pdfFilter = QStringLiteral("PDF Files (*.pdf)");
const QString rtfFilter = QStringLiteral("Rich Text Files (*.rtf)");
const QString htmlFilter = QStringLiteral("Web Pages (*.html *.htm)");

bool writeBytes(const QString& fileName, const QByteArray& bytes, QString* error)
{
    // A device, pipe or folder in the target's place would be replaced by a plain file.
    if (!common::isReplaceableFile(fileName, error))
        return false;
    // QSaveFile writes to a temporary file and puts it in the target's place on commit, so a
    // failure at any step leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// The caller owns the returned object until it hands it on, for example to the clipboard, which
// takes it over.
QMimeData* cardMimeData(const QTextDocument& document)
{
    auto* data = new QMimeData;
    const QByteArray rtf = toRtf(document);
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    data->setHtml(toCardHtml(document));
    data->setText(toCardText(document));
    return data;
}

std::optional<CardFileFormat> cardFileFormatFor(const QString& fileName)
{
    // Only what follows the last dot counts: "card.v2.PDF" gives Pdf, and "card.v2" gives no
    // format.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return CardFileFormat::Pdf;
    if (suffix == QLatin1String("rtf"))
        return CardFileFormat::Rtf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return CardFileFormat::Html;
    return std::nullopt;
}

QString cardFileFilters()
{
    return pdfFilter + QStringLiteral(";;") + rtfFilter + QStringLiteral(";;") + htmlFilter;
}

CardFileFormat cardFileFormatForFilter(const QString& filter)
{
    // An exact comparison, so an empty or altered filter text falls through to PDF.
    if (filter == rtfFilter)
        return CardFileFormat::Rtf;
    if (filter == htmlFilter)
        return CardFileFormat::Html;
    return CardFileFormat::Pdf;
}

QString cardFileSuffix(CardFileFormat format)
{
    switch (format) {
    case CardFileFormat::Rtf:
        return QStringLiteral("rtf");
    case CardFileFormat::Html:
        return QStringLiteral("html");
    case CardFileFormat::Pdf:
        break;
    }
    return QStringLiteral("pdf");
}

bool saveCard(const QTextDocument& document, const QString& fileName, CardFileFormat format, QString* error)
{
    switch (format) {
    case CardFileFormat::Rtf:
        return writeBytes(fileName, toRtf(document), error);
    case CardFileFormat::Html:
        return writeBytes(fileName, toCardHtml(document).toUtf8(), error);
    case CardFileFormat::Pdf:
        break;
    }
    common::PdfFile file(fileName);
    if (!file.isOpen()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QPdfWriter& writer = file.writer();
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    writer.setTitle(title.isEmpty() ? QStringLiteral("Card") : title);
    // The card is laid out at the screen's 96 dots per inch (its indents are pixels there) and drawn
    // scaled onto the page, so indents and tab stops keep their place beside the text.
    std::unique_ptr<QTextDocument> copy(document.clone());
    // Bullets at the card's left indent, as on screen.
    prepareCardForDrawing(*copy, 1.0);
    QPainter painter;
    if (!painter.begin(&writer)) {
        file.cancel();
        if (error)
            *error = QStringLiteral("The PDF file could not be written.");
        return false;
    }
    // The factor from 96 dots per inch to the writer's resolution: at 1200 it is 12.5.
    const qreal scale = writer.resolution() / 96.0;
    const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
    // The page in layout pixels. A4 less 20 mm on each side is 170 by 257 mm, about 642 by 971
    // pixels.
    const QSizeF page(area.width() / scale, area.height() / scale);
    // The page size must be set before pageCount, because it is what divides the document into
    // pages.
    copy->setPageSize(page);
    const int pages = copy->pageCount();
    painter.scale(scale, scale);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        // Moves the document up by the pages already drawn, so the strip for page i starts at the
        // top of the printable area.
        painter.translate(0, -i * page.height());
        const QRectF area(QPointF(0, i * page.height()), page);
        copy->drawContents(&painter, area);
        // drawContents clips only its own drawing. The bullets need this clip as well, or one
        // crossing a page edge would run into the margin.
        painter.setClipRect(area);
        paintCardBullets(painter, *copy, 1.0, area, Qt::black);
        painter.restore();
    }
    // Ending the painter completes the PDF data, so it has to happen before the commit.
    painter.end();
    if (!file.commit()) {
        if (error)
            *error = file.errorString().isEmpty() ? QStringLiteral("The PDF file could not be written.")
                                                  : file.errorString();
        return false;
    }
    return true;
}

} // namespace card
