#pragma once

// Started from a console, output goes to that console; started under a debugger without one, a
// new console opens; started normally, nothing happens.
void AttachOutputConsole();

// Opens a console of the process's own and points stdout and stderr at it.
void OpenDebugConsole();
