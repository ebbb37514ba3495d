#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The colours and text size of the program's windows, chosen in the View menu and kept in the
// settings (section "Settings": "NightColours" and "LargerText", "1" when on). Paper is not a
// window: printouts, previews of pages and saved cards stay black on white.
namespace common {

struct ColourScheme {
    bool night = false;
    bool largerText = false;

    // The stored choice; anything but "1" counts as off.
    static ColourScheme load();
    void save() const;

    // Every window's palette: `standard` by day; by night light text on dark grey.
    QPalette palette(const QPalette& standard) const;
    // The application font: `system`, or 1.25 times its size with larger text.
    QFont font(const QFont& system) const;

    // Texts in a colour of their own: a link (About box, update dialog) and a warning.
    QColor linkText() const;
    QColor warningText() const;
    // A notice strip across a window (the age of the data): yellow by day, dark amber by night.
    QColor noticeBackground() const;
    QColor noticeText() const;

    bool operator==(const ColourScheme& o) const { return night == o.night && largerText == o.largerText; }
    bool operator!=(const ColourScheme& o) const { return !(*this == o); }
};

// The scheme the windows of this run are shown in (day and normal text until one is set).
const ColourScheme& currentColourScheme();
void setCurrentColourScheme(const ColourScheme& scheme);

} // namespace common
