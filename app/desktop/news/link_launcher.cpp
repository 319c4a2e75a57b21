/*
 * Hands a news-feed link to the system's URL handler only after NewsModel::isWebAddress accepts
 * it; each refusal returns false and leaves a debug line.
 */
#include "link_launcher.h"

#include "core/log_categories.h"
#include "news_model.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

bool LinkLauncher::openWebLink(const QString &address)
{
    // Strict mode makes a malformed address an invalid URL instead of repairing it, so the check
    // below sees it as it was sent.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!NewsModel::isWebAddress(url)) {
        qCDebug(lcUi) << "LinkLauncher: not a web address, not opened; scheme:" << url.scheme();
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qCDebug(lcUi) << "LinkLauncher: the system could not open the link";
        return false;
    }
    return true;
}
