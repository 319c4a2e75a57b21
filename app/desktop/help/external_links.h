#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The support addresses of this build and the one way out to the desktop's URL handler: only
// "mailto:" and "https:" addresses are handed over; anything else is refused as a failure.
class ExternalLinks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString supportPage READ supportPage CONSTANT)
    Q_PROPERTY(QString supportPageShort READ supportPageShort CONSTANT)
    Q_PROPERTY(QString downloadPage READ downloadPage CONSTANT)

public:
    using QObject::QObject;

    QString supportEmail() const;
    QString supportPage() const;
    // The page address without its scheme and a trailing slash, as the help page shows it.
    QString supportPageShort() const;
    // Where the installer is offered for download by hand.
    QString downloadPage() const;

    static bool isAllowed(const QUrl &url);
    // False when the address is refused or the desktop could not open it.
    Q_INVOKABLE bool open(const QUrl &url);
    Q_INVOKABLE bool mailSupport();
    Q_INVOKABLE bool openSupportPage();
    Q_INVOKABLE bool openDownloadPage();
};
