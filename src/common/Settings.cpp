/*
 * Reads and writes text settings through a QSettings object made for each call, and keeps the
 * language and the disclaimer in two variables of this file. loadSettings fills the variables from
 * the store, so it has to run before the getters reflect stored values. The setters change the
 * variable first and then write it through; a failed write is ignored and the running program
 * keeps the new value.
 */
#include "common/Settings.h"

#include "common/NumberText.h"

#include <QSettings>

namespace common {

namespace {

qint16 languageCode = 0;
bool disclaimerFlag = false;

// QSettings has no unnamed value; "*" addresses the group's own default entry under this key.
QString keyFor(const QString& section, const QString& name)
{
    const QString valueName = name == QLatin1String("*") ? QStringLiteral("Default Value") : name;
    // Section "Settings" with name "Left" gives "Settings/Left"; an empty section gives the bare
    // name.
    return section.isEmpty() ? valueName : section + QLatin1Char('/') + valueName;
}

} // namespace

QString readSetting(const QString& section, const QString& name, const QString& defaultValue)
{
    QSettings store(organisation(), application());
    const QVariant value = store.value(keyFor(section, name));
    if (!value.isValid())
        return defaultValue;
    // A value of another type (written by hand) still reads as its text.
    if (!value.canConvert<QString>())
        return defaultValue;
    return value.toString();
}

bool writeSetting(const QString& section, const QString& name, const QString& value)
{
    QSettings store(organisation(), application());
    if (!store.isWritable())
        return false;
    store.setValue(keyFor(section, name), value);
    // Writes the value out now, so that status() tells how the write went.
    store.sync();
    return store.status() == QSettings::NoError;
}

void loadSettings()
{
    // Nothing stored reads as 1 and text without a number as 0; a number beyond 16 bits, such as
    // 40000, leaves the current code as it was.
    if (const auto code = toInt16(numberAtStart(readSetting(QString(), QStringLiteral("Language"), QStringLiteral("1")))))
        languageCode = *code;
    disclaimerFlag = numberAtStart(readSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("0"))) == 1.0;
}

qint16 currentLanguage()
{
    return languageCode;
}

void setLanguage(qint16 code)
{
    languageCode = code;
    writeSetting(QString(), QStringLiteral("Language"), QString::number(code));
}

bool disclaimerAccepted()
{
    return disclaimerFlag;
}

void acceptDisclaimer()
{
    disclaimerFlag = true;
    writeSetting(QString(), QStringLiteral("Disclaimer"), QStringLiteral("1"));
}

void resetProgramValues()
{
    languageCode = 0;
    disclaimerFlag = false;
}

} // namespace common
