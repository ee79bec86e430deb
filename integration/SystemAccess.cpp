/*
 * Applies the permission, integrity level and firewall settings that finish_rules decides, running
 * the system tools it names as hidden processes. Each function reads the install context itself
 * and reports nothing to its caller.
 */
#include "integration/SystemAccess.h"

#include <windows.h>

#include "base/dll_search.h"
#include "base/wide.h"
#include "base/win_handles.h"
#include "integration/BaseFun.h"
#include "integration/UIsWIN64.h"
#include "integration/finish_rules.h"
#include "package/install_context.h"

namespace integration {

namespace {

// Packs the real version for FirewallCommand, which needs the major and minor numbers and the
// service pack text.
VersionInfo versionInfo() {
    const WindowsVersion version = RealWindowsVersion();
    return {version.major, version.minor, base::u16(version.servicePack)};
}

}  // namespace

void GrantAccessRights() {
    const package::InstallContext& context = package::installContext();
    // Loaded and freed at once: the library prepares itself when it loads.
    const std::wstring library = context.SetupDir + L"\\TalvoR.dll";
    base::LibraryModule(base::LoadLibraryFromPath(library));
    GrantEveryoneAccess(context.SetupDir);
    GrantEveryoneAccess(context.RadozorBmpPath);
    GrantEveryoneAccess(context.RetafteBmpPath);
}

void SetLowIntegrityFiles() {
    const std::u16string setupDir = base::u16(package::installContext().SetupDir);
    // The list is empty except on major version 6, so Icacls runs only there, once for each listed
    // file.
    for (const std::u16string& command : LowIntegrityCommands(setupDir, RealWindowsVersion().major))
        StartProcess(base::wide(command), SW_HIDE, false, SystemToolPath(L"Icacls.exe"));
}

void OpenFirewallPort() {
    // No command runs on versions FirewallCommand does not cover, e.g. 5.1 without Service Pack 2
    // or 3.
    if (const auto command = FirewallCommand(versionInfo()))
        StartProcess(base::wide(*command), SW_HIDE, true, SystemToolPath(L"netsh.exe"));
}

}  // namespace integration
