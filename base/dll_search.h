#pragma once
// Where DLLs come from: the system folder, or a library's own folder when it
// is loaded by full path.
#include <windows.h>

#include <string>

namespace base {

// Libraries found by name come from the system folder only: an installer
// typically runs from a download folder where anyone can drop one.
void RestrictDllSearchToSystem();

// Loads a library by full path, its own folder searched for what it needs;
// null when it cannot be loaded.
HMODULE LoadLibraryFromPath(const std::wstring& path);

}  // namespace base
