#pragma once

#include <QString>

namespace db {

// The UN number as every list, grid, card and printout shows it: at least four digits after an
// optional minus sign, zero-padded ("0012", "-0012", "12345").
QString formatUnNumber(qint64 number);

} // namespace db
