/*
 * Dresses the whole application in a colour scheme and runs the menu that switches it. The
 * system's style, palette and font are captured once, and every scheme is worked out from that
 * snapshot, so switching back and forth adds up no changes. The menu first restores the stored
 * scheme; after that each toggle builds a scheme from both check marks, saves it and applies it.
 */
#include "app/ViewMenu.h"

#include "common/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

namespace app {

namespace {

struct SystemLook {
    bool captured = false;
    QString styleName;
    QPalette palette;
    QFont font;
};

SystemLook& systemLook()
{
    static SystemLook look;
    // The first call has to come before a style, palette or font is set, or the program's own look
    // would be taken for the system's. applyColourScheme keeps to this by calling here first.
    if (!look.captured) {
        look.styleName = QApplication::style()->name();
        look.palette = QApplication::palette();
        look.font = QApplication::font();
        look.captured = true;
    }
    return look;
}

} // namespace

void applyColourScheme(const common::ColourScheme& scheme)
{
    const SystemLook& look = systemLook();
    const QString fusion = QStringLiteral("fusion");
    // Some platform styles draw their controls in their own colours: by night a style that follows
    // the palette takes over.
    const QString wanted = scheme.night ? fusion : look.styleName;
    // A style already in use is left alone, whatever the letter case of its name; the palette is
    // set after the style, so the scheme's colours have the last word.
    if (QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(wanted);
    QApplication::setPalette(scheme.palette(look.palette));
    const QFont font = scheme.font(look.font);
    // Compared before setFont, which would wipe out the difference.
    const bool fontChanged = QApplication::font() != font;
    QApplication::setFont(font);
    common::setCurrentColourScheme(scheme);
    if (fontChanged) {
        // Once the new font has reached the windows, their fixed places take their texts again.
        QTimer::singleShot(0, qApp, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                common::refitTexts(window);
        });
    }
}

QMenu* addViewMenu(QMainWindow* window)
{
    const common::ColourScheme stored = common::ColourScheme::load();
    applyColourScheme(stored);

    QMenu* view = window->menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction* night = view->addAction(QStringLiteral("&Night Colours"));
    night->setObjectName(QStringLiteral("mnuViewNight"));
    night->setCheckable(true);
    night->setChecked(stored.night);
    QAction* larger = view->addAction(QStringLiteral("&Larger Text"));
    larger->setObjectName(QStringLiteral("mnuViewLarger"));
    larger->setCheckable(true);
    larger->setChecked(stored.largerText);

    // The actions are captured as pointer copies because the lambda outlives this function.
    // Reading both keeps the larger text when only the night colours are toggled, and the reverse.
    const auto choose = [night, larger] {
        common::ColourScheme scheme;
        scheme.night = night->isChecked();
        scheme.largerText = larger->isChecked();
        scheme.save();
        applyColourScheme(scheme);
    };
    // Connected after setChecked, so restoring the stored marks does not save and apply the scheme
    // a second time.
    QObject::connect(night, &QAction::toggled, view, choose);
    QObject::connect(larger, &QAction::toggled, view, choose);
    return view;
}

} // namespace app
