/*
 * Writes a card as one HTML page, going through its paragraphs in order. Each paragraph's indents
 * and tab stop are worked out in twips, then decide whether it becomes a bulleted paragraph, a
 * two-cell table, an empty line or a plain paragraph. The text of all but empty lines goes through
 * runs, which cuts out the wanted part, escapes it and only then adds the tags for bold and
 * underline.
 */
#include "card/CardHtml.h"

#include "card/CardFormat.h"
#include "common/OutputText.h"
#include "common/Twips.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace card {

namespace {

QString px(int twips)
{
    return QString::number(common::toPixels(twips)) + QStringLiteral("px");
}

// Markup characters escaped; control characters, which HTML does not allow, replaced.
QString escaped(const QString& text)
{
    // Control characters go first, with tab and line ends kept. The line separator is turned into
    // a tag after the escaping, which would otherwise show the tag as text.
    QString out = common::withoutControlCharacters(text, u"\t\n\r").toHtmlEscaped();
    out.replace(QChar::LineSeparator, QStringLiteral("<br>"));
    return out;
}

// The runs of a block from `from` to `to` (positions within the block), bold and underline kept.
QString runs(const QTextBlock& block, qsizetype from, qsizetype to)
{
    QString out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Fragment positions count from the start of the document, so the block's position is
        // taken off. A fragment at 120 of length 10, in a block at 100, covers 20 to 30; for a
        // range of 25 to 40 it yields 25 to 30.
        const qsizetype start = qMax<qsizetype>(from, f.position() - block.position());
        const qsizetype end = qMin<qsizetype>(to, f.position() - block.position() + f.length());
        if (start >= end)
            continue;
        QString text = escaped(f.text().mid(start - (f.position() - block.position()), end - start));
        const QTextCharFormat c = f.charFormat();
        if (c.fontUnderline())
            text = QStringLiteral("<u>") + text + QStringLiteral("</u>");
        // Tested by weight, so DemiBold and anything heavier counts as bold. The tag goes around
        // the underline tag, which keeps the two properly nested.
        if (c.fontWeight() >= QFont::DemiBold)
            text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        out += text;
    }
    return out;
}

} // namespace

QString toCardHtml(const QTextDocument& document)
{
    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Card</title></head>\n"
        "<body style=\"font-family: Arial, sans-serif; font-size: 9.75pt\">\n");
    // A block's length includes its end mark, so 1 means empty. One empty paragraph at the end, as
    // a closing paragraph break leaves, is dropped; a document of a single block is kept even when
    // empty.
    QTextBlock last = document.lastBlock();
    if (last.isValid() && last.length() <= 1 && last != document.firstBlock())
        last = last.previous();

    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        // Without the twips properties the values are worked back from pixels: a left margin of 40
        // with a text indent of -20 means the first line starts at 20 and later lines hang 20
        // further in.
        const int left = f.hasProperty(LeftIndentTwips) ? f.intProperty(LeftIndentTwips)
                                                         : common::toTwips(f.leftMargin() + f.textIndent());
        const int hanging = f.hasProperty(HangingIndentTwips) ? f.intProperty(HangingIndentTwips)
                                                               : -common::toTwips(f.textIndent());
        const int tab = f.hasProperty(TabStopTwips) ? f.intProperty(TabStopTwips) : -1;
        const QString text = block.text();
        const qsizetype tabAt = text.indexOf(u'\t');
        // The margin places the later lines, and the negative text indent brings the first line
        // back to the left indent.
        const QString paragraph = QStringLiteral("margin: 0 0 0 %1; text-indent: -%2")
                                      .arg(px(left + hanging), px(hanging));
        if (block.textList()) {
            // The bullet's box is as wide as the hanging indent, so the text beside it lines up
            // with the lines below.
            out += QStringLiteral("<p style=\"%1\"><span style=\"display: inline-block; width: %2\">&bull;</span>%3</p>\n")
                       .arg(paragraph, px(hanging), runs(block, 0, text.size()));
        } else if (tabAt >= 0 && tab > left) {
            // The tab stop counts from the same edge as the left indent, so the first cell is the
            // difference: left 200 and tab 1800 give 1600 twips. Only the first tab divides the
            // line; later ones stay in the second cell.
            out += QStringLiteral("<table style=\"margin: 0 0 0 %1; border-collapse: collapse; font-size: 9.75pt\">"
                                  "<tr><td style=\"width: %2; padding: 0; vertical-align: top\">%3</td>"
                                  "<td style=\"padding: 0; vertical-align: top\">%4</td></tr></table>\n")
                       .arg(px(left), px(tab - left), runs(block, 0, tabAt), runs(block, tabAt + 1, text.size()));
        } else if (text.isEmpty()) {
            // A paragraph with nothing in it would collapse to no height, so a non-breaking space
            // holds the line open.
            out += QStringLiteral("<p style=\"%1\">&nbsp;</p>\n").arg(paragraph);
        } else {
            out += QStringLiteral("<p style=\"%1\">%2</p>\n").arg(paragraph, runs(block, 0, text.size()));
        }
        if (block == last)
            break;
    }
    out += QStringLiteral("</body></html>\n");
    return out;
}

} // namespace card
