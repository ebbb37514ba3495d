#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace testsupport
{

// Takes the addresses that links hand to the system for one scheme while it lives, so that a test
// sees what a click would open and no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(const QString& scheme = QStringLiteral("https"));
    ~UrlCatcher() override;

    // Gives the scheme back to the system; later clicks are not caught.
    void stop();

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url);

private:
    QString m_scheme;
};

} // namespace testsupport
