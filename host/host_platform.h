#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HostWindow;

// What the host does per platform: keep one instance per login session and bring it forward on a
// later start, hand the program's arguments to the application, and make protected directories
// for update installers. host/win32 and host/posix each implement it.
class HostPlatform
{
public:
    HostPlatform();
    ~HostPlatform();
    HostPlatform(const HostPlatform &) = delete;
    HostPlatform &operator=(const HostPlatform &) = delete;

    // Takes this login session's single instance. When this process must end instead, returns
    // its exit code: 0 when another instance runs (asked to bring its window forward), 1 when
    // start-up was refused (the user has been told).
    std::optional<int> claimInstance();

    // The program's arguments without the program path, for the application.
    QStringList entryArguments() const;

    // The main window exists (not yet shown): later starts can find and raise it from now on.
    bool adoptWindow(HostWindow &window);

    // A fresh directory only this user (on Windows: administrators and the system) can write,
    // for an update installer. Empty on failure.
    static QString createStageDirectory();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
