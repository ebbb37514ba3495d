/*
 * Turns a composed card into strings, so that a test can compare layout and text as one list. The
 * indents and tab stop come from the block properties in twips, not from Qt's pixel margins.
 */
#pragma once

#include "card/CardFormat.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

// One line per paragraph of a composed card: its settings in twips and its runs, bold and
// underlined runs marked, e.g. "L100 H2400 T2500 | [b:Substance]\tACETONE".
inline QStringList describeCard(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        // An indent property that is not set reads as 0, while a missing tab stop shows as "-".
        QString line = QStringLiteral("L%1 H%2 T%3")
                           .arg(f.intProperty(card::LeftIndentTwips))
                           .arg(f.intProperty(card::HangingIndentTwips))
                           .arg(f.hasProperty(card::TabStopTwips) ? QString::number(f.intProperty(card::TabStopTwips))
                                                                   : QStringLiteral("-"));
        if (block.textList())
            line += QStringLiteral(" bullet");
        line += QStringLiteral(" |");
        // An empty paragraph has no fragments, so its line ends at the bar.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat c = fragment.charFormat();
            QString flags;
            if (c.fontWeight() >= QFont::DemiBold)
                flags += u'b';
            if (c.fontUnderline())
                flags += u'u';
            QString text = fragment.text();
            text.replace(u'\t', QStringLiteral("\\t"));
            line += u' ';
            // Both values go in with one call, so a "%1" or "%2" inside the card's text stays as
            // it is.
            line += flags.isEmpty() ? text : QStringLiteral("[%1:%2]").arg(flags, text);
        }
        lines.append(line);
    }
    return lines;
}
