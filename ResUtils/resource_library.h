#pragma once
// The process-wide binding to the resource library that supplies every text.
#include <string>

#include "ResUtils/res_contract.h"
#include "base/win_handles.h"

namespace resutils {

struct ResourceLibrary {
    base::LibraryModule module;
    TalvoResInitProc TalvoResInit = nullptr;
    TalvoResFreeProc TalvoResFree = nullptr;
    GetResImageProc GetResImage = nullptr;
    GetResStringProc GetResString = nullptr;
    GetResStringsProc GetResStrings = nullptr;
    // Identity values, read at each binding that loads a library.
    std::wstring ProductName;
    std::wstring BrowserName;
    std::wstring ProductGuid;
    bool RegisterUninstall = false;

    bool bound() const { return static_cast<bool>(module); }
};

ResourceLibrary& resourceLibrary();

// Unloads the library bound so far, then loads "TalvoRes.dll" from the folder
// (a full path; the library's own folder serves its dependencies). A library
// that cannot be loaded, or lacks an entry point, leaves nothing bound.
void BindResourceLibrary(const std::wstring& folder);

// Calls TalvoResFree and unloads; clears the identity texts.
void ReleaseResourceLibrary();

// Releases the binding when the process leaves the scope, on every way out.
struct ResourceLibraryRelease {
    ResourceLibraryRelease() = default;
    ResourceLibraryRelease(const ResourceLibraryRelease&) = delete;
    ResourceLibraryRelease& operator=(const ResourceLibraryRelease&) = delete;
    ~ResourceLibraryRelease() { ReleaseResourceLibrary(); }
};

}  // namespace resutils
