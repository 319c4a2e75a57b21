/*
 * Supplies the support and download addresses fixed at build time and sends every desktop open
 * through isAllowed. Only https addresses with a host and bare mailto addresses pass; anything
 * else is logged and reported as false without reaching the desktop.
 */
#include "desktop/help/external_links.h"

#include "core/log_categories.h"

#include <QDebug>
#include <QDesktopServices>

QString ExternalLinks::supportEmail() const
{
    return QStringLiteral(TOVRA_SUPPORT_EMAIL);
}

QString ExternalLinks::supportPage() const
{
    return QStringLiteral(TOVRA_SUPPORT_PAGE);
}

QString ExternalLinks::downloadPage() const
{
    return QStringLiteral(TOVRA_DOWNLOAD_PAGE);
}

QString ExternalLinks::supportPageShort() const
{
    const QUrl page(supportPage());
    // A root path "/" leaves the host alone; a path ending in several slashes loses all of them.
    QString text = page.host() + page.path();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

bool ExternalLinks::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    // An address and nothing else: no hidden recipients or a body through the query.
    return url.scheme() == QLatin1String("mailto") && !url.path().isEmpty() && !url.hasQuery()
        && !url.hasFragment();
}

bool ExternalLinks::open(const QUrl &url)
{
    if (!isAllowed(url)) {
        // Only the scheme is logged, never the full address.
        qCDebug(lcUi) << "ExternalLinks: refused" << url.scheme() << "address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool ExternalLinks::mailSupport()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    // The address goes into the path with no query, so isAllowed's mailto rule accepts it.
    mail.setPath(supportEmail());
    return open(mail);
}

bool ExternalLinks::openSupportPage()
{
    return open(QUrl(supportPage()));
}

bool ExternalLinks::openDownloadPage()
{
    return open(QUrl(downloadPage()));
}
