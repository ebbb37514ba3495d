/*
 * Replaces each control character not listed in `keep` with U+FFFD, preserving the text's length.
 */
#include "app/OutputText.h"

QString withoutControlCharacters(QStringView text, QStringView keep)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (isControlCharacter(c.unicode()) && !keep.contains(c))
            c = QChar::ReplacementCharacter;
    }
    return out;
}
