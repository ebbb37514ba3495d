#pragma once

#include <QString>
#include <QVariantList>

namespace search {

// The criteria of one search, taken from the five boxes as typed (not trimmed).
struct SearchCriteria {
    QString nameText;
    bool nameIsEntry = false; // nameText is one of the entries of the name list
    QString unNumber;
    QString adrLabel;
    QString hin;
    QString tavc;
    bool matchAll = false;

    bool isEmpty() const
    {
        return nameText.isEmpty() && unNumber.isEmpty() && adrLabel.isEmpty() && hin.isEmpty() && tavc.isEmpty();
    }
};

// A parenthesised SQL condition over "Substances as s, Titles as t" whose `?` placeholders take
// `values` in order. User text only ever travels in `values`.
struct Condition {
    QString sql;
    QVariantList values;
};

Condition buildCondition(const SearchCriteria& criteria);

} // namespace search
