#include "db/UnNumber.h"

namespace db {

QString formatUnNumber(qint64 number)
{
    // The magnitude in unsigned arithmetic: the lowest number has no positive counterpart.
    const quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    QString digits = QString::number(magnitude);
    if (digits.size() < 4)
        digits.prepend(QString(4 - digits.size(), u'0'));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace db
