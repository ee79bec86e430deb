#pragma once
// Probes of the running Windows: processor width and real version.
#include <string>

namespace integration {

struct WindowsVersion {
    unsigned long major = 0;
    unsigned long minor = 0;
    std::wstring servicePack;  // e.g. "Service Pack 3"; empty when none
};

// The real version, not the compatibility value given to programs that
// declare no support for newer systems.
WindowsVersion RealWindowsVersion();

// True for a process on 64-bit x64 or IA-64 Windows; a 64-bit build can only
// run there, so it is true for it by definition.
bool IsWin64();

bool IsVersion6Or10();

}  // namespace integration
