#pragma once

class QLocale;
class QTranslator;

namespace app {

// Loads Qt's own translations ("qtbase": the buttons and texts of the file, print and message
// dialogs) for `locale` into `translator`, from Qt's translations folder. False when there are none
// for that language or they are not installed; Qt's English texts then stay. The program's own texts
// are not translated.
bool loadQtTranslations(QTranslator& translator, const QLocale& locale);

} // namespace app
