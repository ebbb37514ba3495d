#pragma once

#include <QString>

class QTextDocument;

namespace card {

// A card as an HTML page that keeps its layout in browsers and mail programs: field and heading
// lines (text, tab, text) as two-cell tables with the tab stop as the first cell's width, bullets at
// the left indent with the text at left + hanging, bold and underlined runs, every text escaped and
// its control characters (but tab and line ends) shown as U+FFFD.
QString toCardHtml(const QTextDocument& document);

} // namespace card
