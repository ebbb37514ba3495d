#pragma once

#include <QDialog>
#include <QList>

class LinkLabel;

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static QString versionText();

private:
    QList<LinkLabel*> m_links;
};
