#pragma once

#include "db/Connection.h"

#include <QString>
#include <QTemporaryDir>

// A small database of cards for the card tests.
//
// Languages 1 (English) and 2 (German) are complete; language 3 has UI texts without "TAV";
// language 4 has names but no UI texts.
// Substances: 1 acetone (card C01, default card), 2 petrol (card " C02 ", spaces around its texts,
// no CC/PG, not default), 3 no HIN, 4 no name in any language, 5 card C09 without sentences,
// 6 card C03 whose bullet has no text, 7 card C05 with a sentence of no reference, 8 no DefaultValue.
// Card C04 holds hostile texts (braces, backslashes, markup, characters beyond ASCII).
class CardFixture
{
public:
    CardFixture();
    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    db::Connection& connection() { return m_connection; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    db::Connection m_connection;
    bool m_valid = false;
    QString m_error;
};
