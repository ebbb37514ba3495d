#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace search {

// The criteria of one search, taken from the five boxes as typed. The UN number, ADR label, HIN and
// card code are compared trimmed and without regard to letter case; the name as typed.
struct SearchCriteria {
    QString nameText;
    bool nameIsEntry = false; // nameText is one of the entries of the name list
    QString unNumber;
    QString adrLabel;
    QString hin;
    QString tavc;
    bool matchAll = false;
    // The language the name was typed or picked in; 0: the language searched. Set when the search
    // runs again in another language, so that it finds the same substances and shows their names
    // in the new one.
    qint16 nameLanguage = 0;
    // Set by a quick find: the substances it found, which then stand for the criteria.
    std::optional<QList<qint64>> foundIds;

    bool isEmpty() const
    {
        return !foundIds && nameText.isEmpty() && unNumber.trimmed().isEmpty() && adrLabel.trimmed().isEmpty()
            && hin.trimmed().isEmpty() && tavc.trimmed().isEmpty();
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
