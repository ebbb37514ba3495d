/*
 * Renders a card as plain text, one paragraph after another, by turning twips into character
 * columns. Each line starts with spaces for the left indent and a bullet if there is one, then
 * takes the text character by character, with tabs, line separators and control characters handled
 * on the way.
 */
#include "card/CardText.h"

#include "card/CardFormat.h"
#include "common/OutputText.h"
#include "common/Twips.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace card {

namespace {

constexpr int twipsPerColumn = 100;

int column(int twips)
{
    // Rounds down and never goes below zero: 360 twips give 3 columns.
    return qMax(0, twips / twipsPerColumn);
}

} // namespace

QString toCardText(const QTextDocument& document)
{
    QString out;
    // Leaves out one empty paragraph at the end, unless it is the only one.
    QTextBlock last = document.lastBlock();
    if (last.isValid() && last.length() <= 1 && last != document.firstBlock())
        last = last.previous();

    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        int left = 0;
        int hanging = 0;
        int tab = -1;
        if (f.hasProperty(LeftIndentTwips)) {
            left = f.intProperty(LeftIndentTwips);
            hanging = f.intProperty(HangingIndentTwips);
            tab = f.hasProperty(TabStopTwips) ? f.intProperty(TabStopTwips) : -1;
        } else {
            // For a block without the card's twips properties, the first line starts at margin
            // plus text indent, and a negative text indent is the hanging one.
            left = common::toTwips(f.leftMargin() + f.textIndent());
            hanging = -common::toTwips(f.textIndent());
            if (!f.tabPositions().isEmpty())
                tab = left + common::toTwips(f.tabPositions().constFirst().position);
        }
        const bool bullet = block.textList() != nullptr;
        QString line(column(left), u' ');
        if (bullet) {
            line += QStringLiteral("\u2022 ");
            // Pads up to the text's column: with left 200 and hanging 300 the bullet and its space
            // end at 4, and one more space makes 5.
            while (line.size() < column(left + hanging))
                line += u' ';
        }
        for (const QChar c : block.text()) {
            if (c == u'\t') {
                // Without a tab stop, or with the line already at or past it, the tab becomes one
                // space, so the two texts never run together.
                const int stop = tab >= 0 ? column(tab) : 0;
                if (line.size() < stop)
                    line += QString(stop - line.size(), u' ');
                else
                    line += u' ';
            } else if (c == QChar::LineSeparator) {
                line += u'\n' + QString(column(left + hanging), u' ');
            } else if (common::isControlCharacter(c.unicode())) {
                line += QChar::ReplacementCharacter; // never a control of the terminal
            } else if (c == QChar::SoftHyphen) {
                // A place to break a line, of no use in lines that are never broken.
            } else {
                line += c;
            }
        }
        // An indented but empty paragraph ends up as an empty line.
        while (line.endsWith(u' '))
            line.chop(1);
        out += line;
        out += u'\n';
        if (block == last)
            break;
    }
    return out;
}

} // namespace card
