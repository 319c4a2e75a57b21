#pragma once

#include <string>
#include <vector>

// UTF-8 form of a UTF-16 string. A null input, or one that is not valid UTF-16 (an unpaired
// surrogate), gives an empty string.
std::string ToUtf8(const wchar_t *wide);
std::string ToUtf8(const std::wstring &wide);

// The process's command-line arguments without the program path, each as UTF-8. An argument that
// cannot be converted stays in its place as an empty string, so later ones do not shift.
std::vector<std::string> CommandLineArguments();
