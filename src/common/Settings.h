#pragma once

#include <QString>

// The per-user settings: text values in sections of the store "Quenderly" / "Vantoris".
// The empty section is the top level; "Settings" is a group. No operation reports a failure.
namespace common {

inline QString organisation() { return QStringLiteral("Quenderly"); }
inline QString application() { return QStringLiteral("Vantoris"); }
inline QString windowSection() { return QStringLiteral("Settings"); }


QString readSetting(const QString& section, const QString& name, const QString& defaultValue);
bool writeSetting(const QString& section, const QString& name, const QString& value);

// Fills the program-wide language and disclaimer values from the store.
void loadSettings();

qint16 currentLanguage();
void setLanguage(qint16 code);
bool disclaimerAccepted();
void acceptDisclaimer();

// Resets the program-wide values to their state before loadSettings (for tests).
void resetProgramValues();

} // namespace common
