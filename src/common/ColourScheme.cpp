/*
 * Turns two on/off choices, night colours and larger text, into the palette, font and single
 * colours that windows are drawn with. load() and save() carry the choices between the settings
 * and a scheme object. Separately, one scheme shared by the whole program is replaced by
 * setCurrentColourScheme() and read through currentColourScheme(). Setting it neither stores the
 * choice nor applies a palette or font, so the caller does those steps itself.
 */
#include "common/ColourScheme.h"

#include "common/Settings.h"

namespace common {

namespace {

ColourScheme current;

// Blanks around the stored value are dropped before the comparison, so " 1 " is on, while "true"
// or "01" is off.
bool storedOn(const char* name)
{
    return common::readSetting(common::windowSection(), QLatin1String(name), QStringLiteral("0")).trimmed()
        == QLatin1String("1");
}

} // namespace

ColourScheme ColourScheme::load()
{
    ColourScheme scheme;
    scheme.night = storedOn("NightColours");
    scheme.largerText = storedOn("LargerText");
    return scheme;
}

void ColourScheme::save() const
{
    const QString section = common::windowSection();
    common::writeSetting(section, QStringLiteral("NightColours"), night ? QStringLiteral("1") : QStringLiteral("0"));
    common::writeSetting(section, QStringLiteral("LargerText"), largerText ? QStringLiteral("1") : QStringLiteral("0"));
}

QPalette ColourScheme::palette(const QPalette& standard) const
{
    // By day the argument comes back untouched, so leaving night colours works only when
    // `standard` is the original palette, not the dark one in use.
    if (!night)
        return standard;
    // Dark grey surfaces with light text, dim enough for a cab at night; selections stay distinct.
    const QColor window(45, 45, 48);
    const QColor base(32, 32, 34);
    const QColor text(225, 225, 225);
    const QColor dimText(130, 130, 130);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(52, 52, 56));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(58, 58, 62));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 120, 120));
    p.setColor(QPalette::Light, QColor(80, 80, 84));
    p.setColor(QPalette::Midlight, QColor(66, 66, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Highlight, QColor(60, 100, 160));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, linkText());
    p.setColor(QPalette::LinkVisited, QColor(190, 150, 250));
    // setColor without a group fills the active, inactive and disabled groups alike. These
    // disabled colours therefore have to follow the general ones, which would otherwise overwrite
    // them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, dimText);
    }
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 74));
    return p;
}

// Pass the unscaled system font each time: feeding a result back in would grow it again, 10 points
// to 12.5 and then to 15.625.
QFont ColourScheme::font(const QFont& system) const
{
    if (!largerText)
        return system;
    QFont larger = system;
    // A font has its size in points or in pixels, and Qt reports -1 for the unit not in use.
    // Whichever is set gets scaled; 13 pixels give 16.25, rounded to 16.
    if (system.pointSizeF() > 0)
        larger.setPointSizeF(system.pointSizeF() * 1.25);
    else if (system.pixelSize() > 0)
        larger.setPixelSize(qRound(system.pixelSize() * 1.25));
    return larger;
}

QColor ColourScheme::linkText() const
{
    return night ? QColor(130, 170, 255) : QColor(0, 0, 192);
}

QColor ColourScheme::warningText() const
{
    return night ? QColor(255, 110, 110) : QColor(255, 0, 0);
}

QColor ColourScheme::noticeBackground() const
{
    return night ? QColor(92, 76, 18) : QColor(255, 236, 140);
}

QColor ColourScheme::noticeText() const
{
    return night ? QColor(245, 232, 190) : QColor(0, 0, 0);
}

const ColourScheme& currentColourScheme()
{
    // The reference stays tied to the shared scheme, so a caller that wants to compare old and new
    // must copy it first.
    return current;
}

void setCurrentColourScheme(const ColourScheme& scheme)
{
    current = scheme;
}

} // namespace common
