#include "app/ProgramIcon.h"

#include <QFile>

namespace app {

QIcon programIcon()
{
    // Drawn once as a picture and rendered to these sizes (scripts/icons.sh), so that the windows
    // and the desktop show the same icon.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1.png").arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace app
