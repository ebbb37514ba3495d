/*
 * Copies the text and overwrites unwanted characters in place, one for one, so its length stays
 * the same.
 */
#include "common/OutputText.h"

namespace common {

QString withoutControlCharacters(QStringView text, QStringView keep)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (isControlCharacter(c.unicode()) && !keep.contains(c))
            c = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace common
