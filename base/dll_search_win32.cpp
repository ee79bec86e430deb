#include "base/dll_search.h"

#include "base/win_proc.h"

namespace base {

namespace {

using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryProc = BOOL(WINAPI*)(LPCWSTR);

HMODULE kernel32() { return GetModuleHandleW(L"kernel32.dll"); }

}  // namespace

void RestrictDllSearchToSystem() {
    // Looked up, not imported: Windows XP, Vista and 7 without its 2011 loader
    // update lack the call, and the installer must still start there. Those
    // systems at least drop the current folder from the search.
    if (const auto restrict = ProcAddress<SetDefaultDllDirectoriesProc>(kernel32(), "SetDefaultDllDirectories"))
        restrict(LOAD_LIBRARY_SEARCH_SYSTEM32);
    else if (const auto setDllDirectory = ProcAddress<SetDllDirectoryProc>(kernel32(), "SetDllDirectoryW"))
        setDllDirectory(L"");
}

HMODULE LoadLibraryFromPath(const std::wstring& path) {
    HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Loaders without the search flags refuse them as an invalid parameter.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module;
}

}  // namespace base
