#pragma once

#include "common/Twips.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace common {

// The widget side of a window's remembered place. It reads and writes the texts "<prefix>Left",
// "<prefix>Top", "<prefix>Width" and "<prefix>Height" of the settings' window section (outer
// window, frame included, in twips) and applies outer sizes and a minimum outer size in twips.
// The window manager reports the frame only once the window is on screen; a size set before is
// made right when the frame is known. Which place the stored texts give is each window's own rule,
// a pure function in its geometry file.
class WindowPlace : public QObject
{
public:
    // What an outer size set before the window is framed counts the frame as.
    enum class FrameGuess {
        None,          // no frame: right for a window opened once, corrected when shown
        AsLastWindow,  // the frame of the last window with the same prefix: a window opened again
                       // and again in one run gets its size right at once
    };

    // Watches `window` (moves, resizes, showing) for as long as both live.
    WindowPlace(QWidget* window, const QString& keyPrefix, FrameGuess guess = FrameGuess::None);

    // The stored text of "<prefix>`name`", `fallback` when none is stored.
    [[nodiscard]] QString storedText(const QString& name, const QString& fallback) const;
    // The same, empty when none is stored.
    [[nodiscard]] std::optional<QString> storedValue(const QString& name) const;
    // True when any of the four texts is stored.
    [[nodiscard]] bool hasStoredPlace() const;
    // The primary screen's size in twips; without a screen no place counts as off screen.
    [[nodiscard]] static QSize screenTwips();
    // The part of the primary screen windows may take (without panels), in twips.
    [[nodiscard]] static common::TwipsRect availableTwips();

    // Puts the outer window's top-left corner at a place in twips.
    void moveTo(int leftTwips, int topTwips);
    // Gives the outer window a size in twips. A size set before the frame is known is corrected
    // once it is, unless the window has been resized in between.
    void setOuterSize(int widthTwips, int heightTwips);
    void setOuterPlace(const common::TwipsRect& place);
    // The window never gets smaller than this, frame included.
    void setMinimumOuterSize(int widthTwips, int heightTwips);

    // Stores the outer place, unless the window is minimised, maximised or full screen: the last
    // normal place then stays remembered.
    void save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize frameExtra() const;
    // The real frame once known, else the guess.
    QSize assumedFrame() const;
    void applyMinimumSize();
    void applyPendingSize();

    QWidget* m_window;
    QString m_prefix;
    FrameGuess m_guess;
    std::optional<QSize> m_minimumTwips;
    struct PendingSize {
        QSize outer;  // wanted outer size in pixels
        QSize client; // the client size set for it while the frame was unknown
    };
    std::optional<PendingSize> m_pendingSize;
};

} // namespace common
