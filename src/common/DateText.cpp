/*
 * Reads dates in a few fixed notations and writes them in the user's locale. Parsing picks the
 * figures out by pattern and leaves it to QDate to decide whether they form a real day.
 */
#include "common/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace common {

namespace {

// Returns 1 to 12, or 0 for an unknown name; month 0 makes the QDate invalid, so "01-Foo-2003" is
// refused.
int monthFromName(const QString& name)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == QLatin1String(months[i]))
            return i + 1;
    }
    return 0;
}

} // namespace

std::optional<QDate> parseDateText(const QString& text)
{
    const QString t = text.trimmed();
    // The \2 demands the same separator twice: "03/04/2003" is 3 April, "03/04-2003" does not
    // match.
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})([-./])(\\d{1,2})\\2(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dMony(QStringLiteral("^(\\d{1,2})-([A-Za-z]{3})-(\\d{4})$"));
    QDate date;
    if (const auto m = dmy.match(t); m.hasMatch())
        date = QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    else if (const auto m = ymd.match(t); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const auto m = dMony.match(t); m.hasMatch())
        date = QDate(m.captured(3).toInt(), monthFromName(m.captured(2)), m.captured(1).toInt());
    // Catches both a text that fits no pattern, which leaves `date` null, and an impossible day
    // such as 31-02-2003.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate defaultDatabaseDate()
{
    return QDate(2003, 1, 1);
}

QString formatDisplayDate(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

QString formatShortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}


} // namespace common
