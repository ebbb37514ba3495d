#pragma once

#include <QIcon>

namespace app {

// The program's icon, the one the desktop shows: every window of the program carries it.
QIcon programIcon();

} // namespace app
