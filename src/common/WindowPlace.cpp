/*
 * Turns outer window sizes in twips into the client sizes that resize() takes, by subtracting the
 * frame. While no frame is reported, setOuterSize subtracts an assumed one and keeps the request
 * as pending; the event filter watches the window and corrects the size once a frame appears. The
 * filter also records the frame by key prefix in a map shared by all instances, where later
 * windows can find their guess. save() writes the outer geometry back through the settings.
 */
#include "common/WindowPlace.h"

#include "common/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>

namespace common {

namespace {

// By prefix, the frame the window manager gave such a window last time. Empty until a window is
// framed (and always without a window manager).
QHash<QString, QSize>& lastFrames()
{
    static QHash<QString, QSize> frames;
    return frames;
}

bool isFramed(const QSize& extra)
{
    return extra.width() > 0 || extra.height() > 0;
}

} // namespace

WindowPlace::WindowPlace(QWidget* window, const QString& keyPrefix, FrameGuess guess)
    : QObject(window), m_window(window), m_prefix(keyPrefix), m_guess(guess)
{
    // The window is also this object's parent and deletes it, so m_window stays valid as long as
    // the filter runs.
    m_window->installEventFilter(this);
}

QString WindowPlace::storedText(const QString& name, const QString& fallback) const
{
    return common::readSetting(common::windowSection(), m_prefix + name, fallback);
}

std::optional<QString> WindowPlace::storedValue(const QString& name) const
{
    // No stored text holds a NUL: the program writes numbers.
    const QString missing(1, QChar(0));
    const QString text = storedText(name, missing);
    return text == missing ? std::nullopt : std::optional<QString>(text);
}

bool WindowPlace::hasStoredPlace() const
{
    for (const char* name : {"Left", "Top", "Width", "Height"}) {
        if (storedValue(QLatin1String(name)))
            return true;
    }
    return false;
}

common::TwipsRect WindowPlace::availableTwips()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return common::toTwips(screen->availableGeometry());
    return common::TwipsRect{0, 0, 1 << 30, 1 << 30};
}

QSize WindowPlace::screenTwips()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return QSize(common::toTwips(screen->geometry().width()), common::toTwips(screen->geometry().height()));
    return QSize(1 << 30, 1 << 30);
}

void WindowPlace::moveTo(int leftTwips, int topTwips)
{
    m_window->move(common::toPixels(leftTwips), common::toPixels(topTwips));
}

void WindowPlace::setOuterSize(int widthTwips, int heightTwips)
{
    const QSize outer(common::toPixels(widthTwips), common::toPixels(heightTwips));
    const QSize extra = frameExtra();
    if (isFramed(extra)) {
        // An older request must not come back later and undo this size.
        m_pendingSize.reset();
        m_window->resize((outer - extra).expandedTo(QSize(1, 1)));
        return;
    }
    m_window->resize((outer - assumedFrame()).expandedTo(QSize(1, 1)));
    // The size is read back from the window because a minimum size may have changed what resize()
    // was given; applyPendingSize compares against it.
    m_pendingSize = PendingSize{outer, m_window->size()};
}

void WindowPlace::setOuterPlace(const common::TwipsRect& place)
{
    moveTo(place.left, place.top);
    setOuterSize(place.width, place.height);
}

void WindowPlace::setMinimumOuterSize(int widthTwips, int heightTwips)
{
    m_minimumTwips = QSize(widthTwips, heightTwips);
    applyMinimumSize();
}

void WindowPlace::save() const
{
    if (m_window->isMinimized() || m_window->isMaximized() || m_window->isFullScreen())
        return;
    const common::TwipsRect outer = common::toTwips(m_window->frameGeometry());
    const QString section = common::windowSection();
    common::writeSetting(section, m_prefix + QStringLiteral("Left"), QString::number(outer.left));
    common::writeSetting(section, m_prefix + QStringLiteral("Top"), QString::number(outer.top));
    common::writeSetting(section, m_prefix + QStringLiteral("Width"), QString::number(outer.width));
    common::writeSetting(section, m_prefix + QStringLiteral("Height"), QString::number(outer.height));
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the window's own handler, so that its layout sees the corrected size.
    const QEvent::Type type = event->type();
    if (watched == m_window && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show)) {
        if (isFramed(frameExtra()))
            lastFrames().insert(m_prefix, frameExtra());
        // The minimum comes first: one set without a frame is too large and would hold back the
        // pending resize. With an outer minimum of 200 pixels and a frame 10 wide, the client
        // minimum drops from 200 to 190.
        applyMinimumSize();
        applyPendingSize();
    }
    return QObject::eventFilter(watched, event);
}

QSize WindowPlace::frameExtra() const
{
    // Both sizes are equal while no frame is known, which gives 0 by 0 and counts as unframed.
    return m_window->frameGeometry().size() - m_window->size();
}

QSize WindowPlace::assumedFrame() const
{
    const QSize extra = frameExtra();
    if (isFramed(extra))
        return extra;
    // A prefix with no recorded frame yet also gives 0 by 0.
    return m_guess == FrameGuess::AsLastWindow ? lastFrames().value(m_prefix, QSize(0, 0)) : QSize(0, 0);
}

void WindowPlace::applyMinimumSize()
{
    if (!m_minimumTwips)
        return;
    const QSize outer(common::toPixels(m_minimumTwips->width()), common::toPixels(m_minimumTwips->height()));
    const QSize minimum = (outer - assumedFrame()).expandedTo(QSize(1, 1));
    // Set only when it differs, because a new minimum can resize the window and lead back here
    // through the event filter.
    if (m_window->minimumSize() != minimum)
        m_window->setMinimumSize(minimum);
}

void WindowPlace::applyPendingSize()
{
    const QSize extra = frameExtra();
    if (!m_pendingSize || !m_window->isVisible() || m_window->isMinimized() || !isFramed(extra))
        return;
    const PendingSize pending = *m_pendingSize;
    // Cleared before the resize, whose own event runs this method again.
    m_pendingSize.reset();
    // A different size means the window was resized since, and that size is kept. Otherwise, a
    // wanted outer size of 200 by 100 pixels with a frame of 10 by 30 gives a client size of 190
    // by 70.
    if (m_window->size() == pending.client)
        m_window->resize((pending.outer - extra).expandedTo(QSize(1, 1)));
}

} // namespace common
