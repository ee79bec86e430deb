#pragma once
#include <windows.h>

#include <string>

namespace base {

// The full path of a loaded module, however long.
std::wstring ModulePath(HMODULE module);

// The full path of the running executable (command-line parameter 0).
inline std::wstring SelfPath() { return ModulePath(nullptr); }

}  // namespace base
