#include "tool/Commands.h"

#include <QTextStream>

namespace tool {

int runCreate(const QStringList&)
{
    QTextStream(stderr) << "vantoris-tool: this command is not available yet\n";
    return usageError;
}

} // namespace tool
