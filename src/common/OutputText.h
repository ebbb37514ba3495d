#pragma once

#include <QString>
#include <QStringView>

namespace common {

// Texts from a database written out as text or HTML: a crafted file must not be able to drive the
// terminal that shows them (escape sequences, bell, form feed) or break the file they go to (NUL).

// `text` with every control character replaced by U+FFFD, the replacement character: the C0
// characters (U+0000 to U+001F) except those in `keep`, DEL and the C1 characters (U+0080 to
// U+009F, which some terminals read as escape sequences too).
[[nodiscard]] QString withoutControlCharacters(QStringView text, QStringView keep = {});

// True for the characters withoutControlCharacters replaces (before `keep` is applied).
[[nodiscard]] constexpr bool isControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace common
