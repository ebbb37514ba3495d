#pragma once

#include <QByteArray>

class QTextDocument;

namespace card {

// The whole of `document` as Rich Text Format text: Arial, point sizes, bold, underline, left and
// hanging indents, tab stops, bullets and paragraphs. Pure ASCII: characters outside it are written
// as \uN? (signed 16-bit N, "?" for readers without Unicode), one code per UTF-16 unit.
QByteArray toRtf(const QTextDocument& document);

// `text` escaped for an RTF body: \ { } escaped, tabs as \tab, line breaks within a paragraph as
// \line, other control characters left out.
QByteArray rtfEscape(const QString& text);

} // namespace card
