#pragma once

// The channel over which the application asks its host for a fresh protected directory to
// download an installer into and start it from; its one method is "createStage".
inline constexpr char kUpdateDirectoryChannel[] = "tovra/windows_updater";
