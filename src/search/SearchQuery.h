#pragma once

#include "search/SearchCriteria.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace search {

// The eight result columns, by identity: the index of the definition a grid column shows.
constexpr int resultColumnCount = 8;
constexpr int nameColumn = 1;
constexpr int idColumn = 7; // hidden, always last

// SQL of result column `identity` (with its alias) and its title in the grid.
QString columnExpr(int identity);
QString columnTitle(int identity);
// 0, 1, ... 7.
QList<int> defaultColumnOrder();
// True when `order` holds every identity once with the identifier column last.
bool isValidColumnOrder(const QList<int>& order);

// The credit combination: typed "VIEW MAKERLINE" (any case, not a list entry), UN "3140", nothing
// else, all criteria.
bool isCreditMode(const SearchCriteria& criteria);

// The select over "Substances as s, Titles as t" with the columns in `columnOrder` (an invalid order
// gives the default one), in language `language`, rows ordered by UN number.
struct Query {
    QString sql;
    QVariantList values;
};
Query buildQuery(const SearchCriteria& criteria, qint16 language, const QList<int>& columnOrder);

// The most rows a search gives; a query that finds more fails.
constexpr qint32 maxResultRows = 32767;

// The rows of one search, each cell as text, columns in the order asked for.
struct SearchResult {
    QList<int> columnOrder;
    QStringList titles;
    QList<QStringList> rows;
    qint32 count = 0;
    QString error; // not empty when the query could not run (count 0)
};
SearchResult runSearch(db::Connection& connection, const SearchCriteria& criteria, qint16 language,
                       const QList<int>& columnOrder);

// True when `text` is the name of a title of `language` (what a pick from the Name list gives).
bool isNameEntry(db::Connection& connection, qint16 language, const QString& text);

// "No Records found", "1 Record found", "25 Records found".
QString statusText(qint32 count);

// `text` with the LIKE wildcards and the escape character taken literally (escape character "\").
QString escapeLikePattern(const QString& text);

} // namespace search
