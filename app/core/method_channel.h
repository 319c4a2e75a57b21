#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// Reply to a method call on a channel: a value, an error with a code and message, or "not
// implemented" (the method is unknown, or nobody handles the channel).
struct MethodResult
{
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    QVariant value;
    QString code;
    QString message;

    static MethodResult success(QVariant value = {});
    static MethodResult error(QString code, QString message);
    static MethodResult notImplemented();

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};

// A named in-process channel between the application and its host. One side installs the handler
// for a name; any channel object of that name invokes it. Main thread only; calls are synchronous.
class MethodChannel
{
public:
    using Handler = std::function<MethodResult(const QString &method, const QVariant &arguments)>;

    explicit MethodChannel(QString name);
    // Uninstalls the handler this object installed.
    ~MethodChannel();
    MethodChannel(const MethodChannel &) = delete;
    MethodChannel &operator=(const MethodChannel &) = delete;

    const QString &name() const { return m_name; }

    // Installs (or, with an empty handler, removes) the handler of this channel name; a later
    // installation for the same name replaces it.
    void setMethodCallHandler(Handler handler);

    MethodResult invokeMethod(const QString &method, const QVariant &arguments = {}) const;

private:
    QString m_name;
    bool m_installed = false;
};
