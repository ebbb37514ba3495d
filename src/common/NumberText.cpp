/*
 * Scans text by hand for a leading decimal number and rounds doubles to 16- or 32-bit integers
 * with a range check. int32AtStart chains the two, so text without a number becomes 0 and the
 * fallback appears only when the number is out of range. isWholeNumber is a separate, stricter
 * test that skips no blanks and checks no range.
 */
#include "common/NumberText.h"

#include <cmath>
#include <limits>

namespace common {

double numberAtStart(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const int digitsStart = i;
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps the scan to 0 to 9.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    bool hasDigits = i > digitsStart;
    if (i < n && text[i] == QLatin1Char('.')) {
        const int fracStart = ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        hasDigits = hasDigits || i > fracStart;
    }
    // "5." and ".5" pass, but a lone "-" or "." has no digit and gives 0.
    if (!hasDigits)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

namespace {

template <typename T>
std::optional<T> roundedTo(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // default rounding mode: halves to even
    // Compared after rounding and before the cast, which is undefined out of range: for qint16,
    // 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and is refused.
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

std::optional<qint16> toInt16(double value)
{
    return roundedTo<qint16>(value);
}

std::optional<qint32> toInt32(double value)
{
    return roundedTo<qint32>(value);
}

qint32 int32AtStart(const QString& text, qint32 fallback)
{
    return toInt32(numberAtStart(text)).value_or(fallback);
}

bool isWholeNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i == n)
        return false;
    for (; i < n; ++i) {
        if (!(text[i].unicode() >= '0' && text[i].unicode() <= '9'))
            return false;
    }
    return true;
}

} // namespace common
