#pragma once
// The one process-wide record of installer state.
#include <string>

#include "package/payload_directory.h"
#include "package/trailer.h"

namespace package {

// Where an installation records its folder: written when the suite is
// registered, read to find an existing installation.
inline constexpr wchar_t kProductKey[] = L"SOFTWARE\\varnoxle";

struct InstallContext {
    std::wstring WindowsDir;
    std::wstring ProgramFilesDir;
    std::wstring WorkDir;
    std::wstring SetupDir;
    std::wstring BrowserDir;
    std::wstring RadozorBmpPath;
    std::wstring RetafteBmpPath;
    std::string LicenseText;  // raw ANSI bytes
    std::wstring ResultFile;
    bool SilentMode = false;
    bool RebootContinuation = false;
    bool UpgradeInstall = false;
    bool RebootPending = false;
    PackageTrailer Trailer;
    PayloadDirectoryBytes PayloadDirectory{};
    int EntryCount = 0;
    // Whether this run wrote the resource library into WorkDir itself.
    bool LibraryWritten = false;
};

InstallContext& installContext();

// Files the installer keeps in WorkDir.
inline constexpr wchar_t kLibraryCopyName[] = L"Talvores.dll";
inline constexpr wchar_t kPayloadFileName[] = L"pqinst.tmp";
inline constexpr wchar_t kInstallerCopyName[] = L"pqinst.exe";

std::wstring payloadFilePath();
std::wstring installerCopyPath();
std::wstring libraryCopyPath();

}  // namespace package
