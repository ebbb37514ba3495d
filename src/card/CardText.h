#pragma once

#include <QString>

class QTextDocument;

namespace card {

// A card as plain text for a terminal or a mail: each paragraph on a line, indented by its left
// indent (one character per 100 twips), bullets as "• ", tabs expanded to their tab stop, other
// control characters shown as U+FFFD, soft hyphens left out.
QString toCardText(const QTextDocument& document);

} // namespace card
