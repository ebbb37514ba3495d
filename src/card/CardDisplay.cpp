/*
 * Readies a clone of a composed card for painting, paints the bullets that the text engine is told
 * not to draw, and works out zoom percentages. prepareCardForDrawing comes first and runs once per
 * copy, because it multiplies the lengths it finds. cardBulletRect and paintCardBullets then need
 * the same zoom, since they read the left indent from the block's twips property, which the
 * readying leaves unscaled. cardLaysOutWithin stands apart: it times a layout on a clone of its
 * own against a deadline.
 */
#include "card/CardDisplay.h"

#include "card/CardFormat.h"
#include "card/CardWindowGeometry.h"
#include "common/NumberText.h"
#include "common/Twips.h"
#include "db/Connection.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <iterator>
#include <memory>

namespace card {

namespace {

// The steps of zooming in and out, as in most programs that show documents.
constexpr int zoomSteps[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

// Both properties must be there. Without LeftIndentTwips there is no place to paint a bullet at,
// so such a list keeps the text engine's own mark.
bool hasCardBullet(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    return f.boolProperty(BulletOn) && f.hasProperty(LeftIndentTwips);
}

QTextCharFormat scaled(QTextCharFormat format, const QFont& documentFont, qreal zoom)
{
    // A run's own size wins over the document font's. A font sized in pixels reports a point size
    // of -1, and the format is then returned unchanged. At zoom 2, 9.75 pt becomes 19.5 pt.
    const qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                       : documentFont.pointSizeF();
    if (points > 0)
        format.setFontPointSize(points * zoom);
    return format;
}

} // namespace

int nextCardZoom(int percent, int direction)
{
    // Relies on zoomSteps rising from left to right. The comparisons are strict, so 110 goes in to
    // 125 and out to 100, while a value between two steps, such as 120, goes to 125 or 110.
    if (direction > 0) {
        for (const int step : zoomSteps) {
            if (step > percent)
                return step;
        }
        return cardZoomMaximum;
    }
    if (direction < 0) {
        for (auto it = std::rbegin(zoomSteps); it != std::rend(zoomSteps); ++it) {
            if (*it < percent)
                return *it;
        }
        return cardZoomMinimum;
    }
    return qBound(cardZoomMinimum, percent, cardZoomMaximum);
}

int cardZoomFromText(const QString& text)
{
    if (!common::isWholeNumber(text.trimmed()))
        return cardZoomNormal;
    const double value = common::numberAtStart(text);
    // Bounded while still a double: casting a value too large for an int would be undefined.
    return int(qBound<double>(cardZoomMinimum, value, cardZoomMaximum));
}

void prepareCardForDrawing(QTextDocument& copy, qreal zoom)
{
    // Several paragraphs can share one list, so the set keeps each list's format from being
    // changed more than once.
    QSet<QTextList*> hidden;
    // At 100 % only the bullets are hidden; every length stays as composed.
    const bool scale = !qFuzzyCompare(zoom, 1.0);
    const QFont documentFont = copy.defaultFont();
    QTextCursor cursor(&copy);
    cursor.beginEditBlock();
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        if (QTextList* list = block.textList(); list && hasCardBullet(block) && !hidden.contains(list)) {
            QTextListFormat format = list->format();
            format.setStyle(QTextListFormat::ListStyleUndefined);
            list->setFormat(format);
            hidden.insert(list);
        }
        if (!scale)
            continue;
        QTextCursor at(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(format.leftMargin() * zoom);
        format.setTextIndent(format.textIndent() * zoom);
        format.setTopMargin(format.topMargin() * zoom);
        format.setBottomMargin(format.bottomMargin() * zoom);
        QList<QTextOption::Tab> tabs = format.tabPositions();
        for (QTextOption::Tab& tab : tabs)
            tab.position *= zoom;
        format.setTabPositions(tabs);
        at.setBlockFormat(format);
        // An empty paragraph has no fragments, so its height follows this format alone.
        at.setBlockCharFormat(scaled(block.charFormat(), documentFont, zoom));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            at.setPosition(fragment.position());
            at.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // Starts from the run's own format, so bold and underline survive and only the size
            // changes.
            at.setCharFormat(scaled(fragment.charFormat(), documentFont, zoom));
        }
    }
    cursor.endEditBlock();
    // The default font is changed last and from the value read at the start, so runs without a
    // size of their own are scaled once and not twice.
    if (scale) {
        QFont font = documentFont;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * zoom);
        copy.setDefaultFont(font);
        copy.setDocumentMargin(copy.documentMargin() * zoom);
    }
}

QRectF cardBulletRect(const QTextDocument& copy, const QTextBlock& block, qreal zoom)
{
    // A block has no lines until it has been laid out. paintCardBullets sees to that by asking for
    // the block's bounding rectangle first.
    if (!hasCardBullet(block) || !block.layout() || block.layout()->lineCount() == 0)
        return {};
    const QTextLayout* layout = block.layout();
    const QTextLine first = layout->lineAt(0);
    QFont font = copy.defaultFont();
    // The first run's font sizes the bullet; a paragraph without text falls back on the default
    // font.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid()) {
            font = it.fragment().charFormat().font();
            break;
        }
    }
    const QFontMetricsF metrics(font);
    // A third of the line spacing, but at least 2 pixels: a spacing of 18 gives a bullet of 6.
    const qreal size = qMax<qreal>(2.0, metrics.lineSpacing() / 3);
    const qreal left = layout->position().x()
        + common::toPixelsExact(block.blockFormat().intProperty(LeftIndentTwips)) * zoom;
    // The line's top plus its ascent is the baseline; half the x-height above it is the middle of
    // the lower-case letters.
    const qreal middle = layout->position().y() + first.y() + first.ascent() - metrics.xHeight() / 2;
    return QRectF(left, middle - size / 2, size, size);
}

void paintCardBullets(QPainter& painter, const QTextDocument& copy, qreal zoom, const QRectF& clip,
                      const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QAbstractTextDocumentLayout* documentLayout = copy.documentLayout();
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        if (!hasCardBullet(block))
            continue;
        const QRectF area = documentLayout->blockBoundingRect(block);
        // Paragraphs stand one below the other: past the clip nothing more is painted, and the
        // rest of a long card need not be laid out for it.
        if (area.top() > clip.bottom())
            break;
        // Paragraphs above the clip are passed over, but the loop goes on, since later ones may
        // still meet it.
        if (area.bottom() < clip.top())
            continue;
        const QRectF bullet = cardBulletRect(copy, block, zoom);
        if (!bullet.isEmpty())
            painter.drawEllipse(bullet);
    }
    painter.restore();
}

bool cardLaysOutWithin(const QTextDocument& card, const db::Deadline& deadline)
{
    if (!deadline.limited())
        return true;
    // On a copy: a card document with a layout would be laid out again at every change while the
    // next card is composed into it.
    const std::unique_ptr<QTextDocument> copy(card.clone());
    // The width has to be set before the layout is asked for, or the lines would break elsewhere
    // and the time measured would be that of another layout.
    copy->setTextWidth(common::toPixels(cardDesignedText.width));
    QAbstractTextDocumentLayout* layout = copy->documentLayout();
    int blocks = 0;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        (void)layout->blockBoundingRect(block); // the layout up to this paragraph, which it keeps
        // The clock is read after every 16th paragraph, and once more at the end for the
        // remainder: a card of 40 paragraphs is checked after 16, after 32 and when done.
        if (++blocks % 16 == 0 && deadline.passed())
            return false;
    }
    return !deadline.passed();
}

} // namespace card
