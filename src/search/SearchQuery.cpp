#include "search/SearchQuery.h"

#include "common/NumberText.h"
#include "db/Connection.h"

namespace search {

namespace {

struct ColumnDefinition {
    const char* expr;
    const char* title;
};

const ColumnDefinition columns[resultColumnCount] = {
    {"unnumber(s.NumberValue) as [UN Number]", "UN Number"},
    {"t.TitleName as [Substance Name]", "Substance Name"},
    {"s.HIN as [HIN]", "HIN"},
    {"s.Label as [ADR Label]", "ADR Label"},
    {"s.ADRClass as [ADR Classification]", "ADR Classification"},
    {"s.Reference as [TAVC]", "TAVC"},
    {"case when s.DefaultValue <> 0 then 'Yes' else '' end as [Default]", "Default"},
    {"s.ID as [ID]", "ID"},
};

// A condition no row meets: takes the place of a test that cannot be formed.
const QString noRow = QStringLiteral("0=1");

} // namespace

QString columnExpr(int identity)
{
    return identity >= 0 && identity < resultColumnCount ? QString::fromLatin1(columns[identity].expr) : QString();
}

QString columnTitle(int identity)
{
    return identity >= 0 && identity < resultColumnCount ? QString::fromLatin1(columns[identity].title) : QString();
}

QList<int> defaultColumnOrder()
{
    QList<int> order;
    for (int i = 0; i < resultColumnCount; ++i)
        order.append(i);
    return order;
}

bool isValidColumnOrder(const QList<int>& order)
{
    if (order.size() != resultColumnCount || order.last() != idColumn)
        return false;
    bool seen[resultColumnCount] = {};
    for (int id : order) {
        if (id < 0 || id >= resultColumnCount || seen[id])
            return false;
        seen[id] = true;
    }
    return true;
}

bool isCreditMode(const SearchCriteria& c)
{
    return !c.nameIsEntry && c.nameText.toUpper() == QLatin1String("VIEW MAKERLINE")
        && c.unNumber == QLatin1String("3140") && c.adrLabel.isEmpty() && c.hin.isEmpty() && c.tavc.isEmpty()
        && c.matchAll;
}

QString escapeLikePattern(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

namespace {

// A value too long for a connection to take (see db::maxValueBytes) can equal or begin no stored
// text, and binding it would fail as too big: such a criterion finds no row, as a UN number that
// is no number does.
bool tooLongToBind(const QString& value)
{
    return value.size() * 3 > db::maxValueBytes && value.toUtf8().size() > db::maxValueBytes;
}

} // namespace

Condition buildCondition(const SearchCriteria& c)
{
    if (c.foundIds) {
        // The program's own identifiers, still bound like any other value.
        if (c.foundIds->isEmpty())
            return Condition{QLatin1Char('(') + noRow + QLatin1Char(')'), {}};
        QStringList marks;
        QVariantList values;
        for (const qint64 id : *c.foundIds) {
            marks << QStringLiteral("?");
            values << id;
        }
        return Condition{QStringLiteral("(s.ID in (%1))").arg(marks.join(QLatin1Char(','))), values};
    }
    QStringList tests;
    QVariantList values;
    if (!c.nameText.isEmpty()) {
        // A name of another language: the titles of that language, by the substances they name.
        const bool otherLanguage = c.nameLanguage != 0;
        const QString title = otherLanguage ? QStringLiteral("n") : QStringLiteral("t");
        // Typed "%" and "_" are letters of a name, not wildcards.
        const QString value = c.nameIsEntry ? c.nameText : escapeLikePattern(c.nameText.toUpper()) + QLatin1Char('%');
        if (tooLongToBind(value)) {
            tests << noRow;
        } else {
            QString test = title
                + (c.nameIsEntry ? QStringLiteral(".TitleName = ?") : QStringLiteral(".TitleNameSearch like ? escape '\\'"));
            values << value;
            if (otherLanguage) {
                // The language code is the program's own number, written into the text like the
                // query's own.
                test = QStringLiteral(
                           "s.TitleRef in (select n.TitleRef from Titles as n where n.LanguageCode = %1 and %2)")
                           .arg(int(c.nameLanguage))
                           .arg(test);
            }
            tests << test;
        }
    }
    // Codes as picked or typed: a stray blank or a lower-case letter still finds the upper-case code.
    const QString unNumber = c.unNumber.trimmed();
    if (!unNumber.isEmpty()) {
        bool ok = false;
        const qint64 number = common::isWholeNumber(unNumber) ? unNumber.toLongLong(&ok) : 0;
        if (ok) {
            tests << QStringLiteral("s.NumberValue = ?");
            values << number;
        } else {
            tests << noRow; // no whole number, no UN number can equal it
        }
    }
    const struct {
        const QString& text;
        const char* test;
    } codes[] = {
        {c.adrLabel, "s.Label = ? collate nocase"},
        {c.hin, "s.HIN = ? collate nocase"},
        {c.tavc, "s.Reference = ? collate nocase"},
    };
    for (const auto& code : codes) {
        const QString text = code.text.trimmed();
        if (text.isEmpty())
            continue;
        if (tooLongToBind(text)) {
            tests << noRow;
        } else {
            tests << QString::fromLatin1(code.test);
            values << text;
        }
    }
    if (tests.isEmpty())
        return Condition{QLatin1Char('(') + noRow + QLatin1Char(')'), {}};
    const QString joiner = c.matchAll ? QStringLiteral(" and ") : QStringLiteral(" or ");
    return Condition{QLatin1Char('(') + tests.join(joiner) + QLatin1Char(')'), values};
}

Query buildQuery(const SearchCriteria& criteria, qint16 language, const QList<int>& columnOrder)
{
    const QList<int> order = isValidColumnOrder(columnOrder) ? columnOrder : defaultColumnOrder();
    QStringList select;
    for (int id : order)
        select << columnExpr(id);
    const Condition condition = buildCondition(criteria);
    // The language code is the program's own number; user text travels only as bound values.
    const QString sql = QStringLiteral("select %1 from Substances as s, Titles as t "
                                       "where s.TitleRef = t.TitleRef and t.LanguageCode = %2 and %3 "
                                       "order by s.NumberValue, s.ID")
                            .arg(select.join(QStringLiteral(", ")))
                            .arg(int(language))
                            .arg(condition.sql);
    return Query{sql, condition.values};
}

SearchResult runSearch(db::Connection& connection, const SearchCriteria& criteria, qint16 language,
                       const QList<int>& columnOrder)
{
    SearchResult result;
    result.columnOrder = isValidColumnOrder(columnOrder) ? columnOrder : defaultColumnOrder();
    for (int id : result.columnOrder)
        result.titles << columnTitle(id);

    const Query query = buildQuery(criteria, language, result.columnOrder);
    db::Statement s = connection.prepare(query.sql);
    for (int i = 0; i < query.values.size(); ++i)
        s.bind(i + 1, query.values.at(i));
    while (s.next()) {
        if (result.rows.size() == maxResultRows) {
            // Each substance has one name per language and its own 16-bit identifier; more rows
            // come only from a crafted file, and reading on would only fill the memory.
            result.error = QStringLiteral("the search found more than %1 rows").arg(maxResultRows);
            break;
        }
        QStringList row;
        row.reserve(resultColumnCount);
        for (int col = 0; col < resultColumnCount; ++col)
            row << s.text(col);
        result.rows.append(row);
    }
    if (s.hasError() || !s.isValid()) {
        // A query that cannot run finds nothing.
        result.error = s.lastError().isEmpty() ? connection.lastError() : s.lastError();
    }
    if (!result.error.isEmpty())
        result.rows.clear();
    result.count = qint32(result.rows.size());
    return result;
}

bool isNameEntry(db::Connection& connection, qint16 language, const QString& text)
{
    if (text.isEmpty())
        return false;
    db::Statement s = connection.prepare(
        QStringLiteral("select 1 from Titles where LanguageCode = ? and TitleName = ? limit 1"));
    s.bind(1, int(language)).bind(2, text);
    return s.next();
}

QString statusText(qint32 count)
{
    const QString number = count == 0 ? QStringLiteral("No") : QString::number(count);
    return number + QStringLiteral(" Record") + (count == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" found");
}

} // namespace search
