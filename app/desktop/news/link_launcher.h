#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Opens a link of the news feed in the system browser, and only a web address (http or https with
// a host): an address from the service never runs a script, opens a local file or starts another
// program through its scheme.
class LinkLauncher : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // False when the address is not a web address or the system could not open it.
    Q_INVOKABLE bool openWebLink(const QString &address);
};
