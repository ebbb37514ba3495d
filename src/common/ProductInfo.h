#pragma once

#include <QString>

// Product settings: the web addresses the program hands to the system's browser. One place, so a
// release for another publisher changes them here only.
namespace common {

inline QString title() { return QStringLiteral("Vantoris"); }
inline QString programName() { return QStringLiteral("Olmar Vantoris Offline"); }
// The name of the desktop entry, the metadata and the icon of an installed program.
inline QString desktopId() { return QStringLiteral("org.example.vantoris.Vantoris"); }

inline QString productWebSite() { return QStringLiteral("https://vantoris.example.org/"); }
inline QString organisationWebSite() { return QStringLiteral("https://olmar.example.org/"); }
inline QString makerWebSite() { return QStringLiteral("https://quenderly.example.org/"); }
inline QString dataFileDownload() { return QStringLiteral("https://vantoris.example.org/download/va-latest.gz"); }
// Where to get the database engine when the data access check fails.
inline QString dataAccessDownload() { return QStringLiteral("https://www.sqlite.org/download.html"); }

} // namespace common
