#pragma once

#include <QDialog>
#include <QLabel>

// A web link of the About box: dark blue, a pointing hand, underlined while pointed at.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    LinkLabel(const QString& caption, const QString& target, QWidget* parent);
    QString target() const { return m_target; }
    void setUnderlined(bool on);
    bool isUnderlined() const { return font().underline(); }
    // Hands the target (or the caption when there is none) to the system's web handler.
    void open();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_target;
};

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static QString versionText();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QList<LinkLabel*> m_links;
};
