/*
 * A label that acts as a link: it underlines itself under the pointer and opens its address on a
 * click. It sees its own mouse moves directly and those over the parent through an event filter,
 * which removes the underline.
 */
#include "common/LinkLabel.h"

#include "common/ColourScheme.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace common {

LinkLabel::LinkLabel(const QString& caption, const QString& target, QWidget* parent)
    : QLabel(caption, parent), m_target(target)
{
    setTextFormat(Qt::PlainText);
    // Without tracking, Qt sends move events only while a button is held down.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, common::currentColourScheme().linkText());
    setPalette(pal);
    if (parent) {
        parent->setMouseTracking(true);
        parent->installEventFilter(this);
    }
}

void LinkLabel::setUnderlined(bool on)
{
    QFont f = font();
    // Moves arrive in quick succession; the font is set only when the underline really changes.
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::open()
{
    const QString address = m_target.isEmpty() ? text() : m_target;
    // A link that cannot be opened gives no message.
    (void)QDesktopServices::openUrl(QUrl(address));
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    setUnderlined(true);
    // Kept here: passed on, the parent would take the underline away again.
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A button released outside the label opens nothing, so a press can still be abandoned by
    // dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    event->accept();
}

bool LinkLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::MouseMove)
        setUnderlined(false);
    return QLabel::eventFilter(watched, event);
}

} // namespace common
