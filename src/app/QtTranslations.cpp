/*
 * Leaves the choice of the qtbase catalogue to Qt's locale lookup; the caller's translator holds
 * what was loaded.
 */
#include "app/QtTranslations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool loadQtTranslations(QTranslator& translator, const QLocale& locale)
{
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace app
