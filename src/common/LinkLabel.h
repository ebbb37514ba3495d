#pragma once

#include <QLabel>

namespace common {

// A web link of a dialog: dark blue with a pointing hand. Moving the pointer over it underlines it;
// the underline stays until the pointer moves over the bare parent (moving straight from one link
// to another leaves both underlined). A click hands the target to the system's web handler.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    // Switches mouse tracking on for `parent`, whose background takes the underline away.
    LinkLabel(const QString& caption, const QString& target, QWidget* parent);
    QString target() const { return m_target; }
    void setUnderlined(bool on);
    bool isUnderlined() const { return font().underline(); }
    // Hands the target (or the caption when there is none) to the system's web handler.
    void open();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_target;
};

} // namespace common
