/*
 * Registers itself as Qt's handler for one scheme and collects the addresses that arrive.
 */
#include "support/UrlCatcher.h"

#include <QDesktopServices>

namespace testsupport
{

UrlCatcher::UrlCatcher(const QString& scheme)
    : m_scheme(scheme)
{
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    stop();
}

void UrlCatcher::stop()
{
    if (!m_scheme.isEmpty())
        QDesktopServices::unsetUrlHandler(m_scheme);
    // An empty scheme marks the handler as given back, so the destructor after an explicit stop()
    // does nothing.
    m_scheme.clear();
}

void UrlCatcher::open(const QUrl& url)
{
    urls << url;
}

} // namespace testsupport
