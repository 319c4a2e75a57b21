#pragma once

#include <string>

// Owner and group Administrators; a protected list (nothing inherited from Program Files) giving
// full access to LocalSystem and Administrators only; a High mandatory label with no-write-up, so
// a Medium-integrity process cannot plant files in it.
inline constexpr wchar_t kStageSecurityDescriptor[] =
    L"O:BAG:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)S:(ML;OICI;NW;;;HI)";

// A new, empty directory "<Program Files>\Tovra VPN Update-{GUID}" with the descriptor above, for
// the application to download and start an installer from. UTF-8 path; empty on any failure.
std::string CreateStageDirectory();

// The same inside another base directory.
std::string CreateStageDirectoryIn(const std::wstring &base);
