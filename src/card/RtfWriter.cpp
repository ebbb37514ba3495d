#include "card/RtfWriter.h"

#include "card/CardFormat.h"
#include "common/Twips.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace card {

namespace {

struct ParagraphTwips {
    int firstIndent = 0; // \fi: first line relative to \li (negative for a hanging indent)
    int leftIndent = 0;  // \li: where later lines start
    QList<int> tabs;
    bool bullet = false;
};

// Paragraph settings in twips: exact from a composed card, converted from pixels otherwise.
ParagraphTwips paragraphTwips(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    ParagraphTwips p;
    p.bullet = block.textList() != nullptr;
    if (f.hasProperty(LeftIndentTwips)) {
        const int left = f.intProperty(LeftIndentTwips);
        const int hanging = f.intProperty(HangingIndentTwips);
        p.leftIndent = left + hanging;
        p.firstIndent = -hanging;
        if (f.hasProperty(TabStopTwips))
            p.tabs.append(f.intProperty(TabStopTwips));
    } else {
        p.leftIndent = common::toTwips(f.leftMargin());
        p.firstIndent = common::toTwips(f.textIndent());
        if (p.bullet && p.firstIndent == 0)
            p.firstIndent = -qMin(360, p.leftIndent); // the bullet needs room before the text
        // Qt counts tab positions from the start of the first line.
        for (const QTextOption::Tab& tab : f.tabPositions())
            p.tabs.append(common::toTwips(tab.position + f.leftMargin() + f.textIndent()));
    }
    return p;
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

} // namespace

QByteArray rtfEscape(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u < 0x20 || u == 0x7F) {
            continue; // no visible form
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Signed 16-bit, as RTF readers expect; surrogates go out as two codes.
            out += "\\u";
            out += number(u > 32767 ? qint64(u) - 65536 : qint64(u));
            out += '?';
        }
    }
    return out;
}

QByteArray toRtf(const QTextDocument& document)
{
    const qreal defaultSize = document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF()
                                                                       : cardFontPointSize;
    const auto halfPoints = [](qreal points) { return qRound(points * 2); };

    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
           "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\n"
           "\\viewkind4\\uc1\\f0";
    int size = halfPoints(defaultSize);
    bool bold = false;
    bool underline = false;
    out += "\\fs" + number(size) + "\n";

    // A card ends with an empty paragraph begun by its last break: it has nothing to show.
    QTextBlock last = document.lastBlock();
    if (last.isValid() && last.length() <= 1 && last != document.firstBlock())
        last = last.previous();

    // Character settings go out before the text they govern; a paragraph's first settings go before
    // its \pard, so that a bullet takes them too.
    const auto applyCharacter = [&](const QTextCharFormat& f) {
        const bool b = f.fontWeight() >= QFont::DemiBold;
        const bool ul = f.fontUnderline();
        const int s = f.fontPointSize() > 0 ? halfPoints(f.fontPointSize()) : halfPoints(defaultSize);
        QByteArray change;
        if (b != bold)
            change += b ? "\\b" : "\\b0";
        if (ul != underline)
            change += ul ? "\\ul" : "\\ulnone";
        if (s != size)
            change += "\\fs" + number(s);
        bold = b;
        underline = ul;
        size = s;
        return change;
    };

    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const ParagraphTwips p = paragraphTwips(block);
        const QTextBlock::iterator first = block.begin();
        out += applyCharacter(first.atEnd() ? block.charFormat() : first.fragment().charFormat());
        out += "\\pard";
        if (p.bullet)
            out += "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}";
        out += "\\fi" + number(p.firstIndent) + "\\li" + number(p.leftIndent);
        for (int tab : p.tabs)
            out += "\\tx" + number(tab);
        out += ' ';

        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QByteArray change = applyCharacter(fragment.charFormat());
            if (!change.isEmpty())
                out += change + ' ';
            out += rtfEscape(fragment.text());
        }
        if (block == last)
            break;
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

} // namespace card
