/*
 * A dialog laid out entirely by its constructor, which keeps the link labels for its width pass.
 */
#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

namespace common {
class LinkLabel;
}

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(const QDate& databaseDate, QWidget* parent = nullptr);

    static QString versionText();

private:
    QList<common::LinkLabel*> m_links;
};
