#pragma once

#include <QString>

#include <optional>

// A small file that says a tunnel run holds something of the device (capture, system proxy, kill
// switch) while it does. One found at start means the last client ended without stopping
// (killed, crashed): what it held is to be released, or, for a kill switch, kept until the user
// connects or disconnects.
class RunMarker
{
public:
    explicit RunMarker(QString path) : m_path(std::move(path)) {}

    struct Held
    {
        bool killSwitch = false;
        bool capture = false;
        bool systemProxy = false;
        bool any() const { return killSwitch || capture || systemProxy; }
    };

    // Notes what the run holds; holding nothing removes the file.
    void record(Held held) const;
    void clear() const;
    // What a run that did not stop left; nothing when it stopped.
    std::optional<Held> left() const;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
