#pragma once

#include <QString>

#include <optional>

namespace common {

// Every reader of numbers from stored or typed text goes through these, so "2.5", " 12abc" and
// "abc" mean the same thing everywhere.

// The number at the start of `text`: leading blanks skipped, an optional sign, digits and an
// optional decimal part. Text that does not start with a number gives 0.
double numberAtStart(const QString& text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Empty when the result does not fit the range.
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);

// Convenience: numberAtStart + toInt32, with `fallback` for out-of-range values.
qint32 int32AtStart(const QString& text, qint32 fallback = 0);

// True when the whole of `text` (no blanks) is a decimal whole number, optionally signed.
bool isWholeNumber(const QString& text);

} // namespace common
