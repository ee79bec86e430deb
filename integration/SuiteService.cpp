#include "integration/SuiteService.h"

#include <windows.h>

#include <array>
#include <exception>
#include <string>

#include "base/win_handles.h"
#include "integration/BaseFun.h"
#include "integration/UCtrlSvc.h"
#include "integration/registry.h"
#include "package/install_context.h"

namespace integration {

namespace {

constexpr DWORD kNotifyControl = 134;
constexpr DWORD kNotifyPause = 5;
constexpr DWORD kNotifyLimit = 30000;
constexpr std::array<const wchar_t*, 2> kSafeBootKeys{
    L"SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Minimal\\varnoxleService",
    L"SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Network\\varnoxleService"};
constexpr wchar_t kSafeBootValue[] = L"Service";

std::wstring serviceProgramCommand() {
    return L"\"" + package::installContext().SetupDir + L"\\tlvsrv.exe\" /install /silent";
}

void registerForSafeMode() {
    for (const wchar_t* path : kSafeBootKeys)
        if (const base::RegKey key = CreateKey(HKEY_LOCAL_MACHINE, path)) WriteString(key, L"", kSafeBootValue);
}

// The status after a control call; a refused call reports none, so ask for it.
void refreshStatus(SC_HANDLE service, BOOL accepted, SERVICE_STATUS& status) {
    if (!accepted) {
        SERVICE_STATUS queried{};
        if (QueryServiceStatus(service, &queried)) status = queried;
    }
}

}  // namespace

void InstallSuiteService() {
    try {
        if (RunAndWait(serviceProgramCommand(), SW_HIDE) == -1) return;
        StartSuiteService();
        registerForSafeMode();
    } catch (const std::exception&) {
        // The finishing sequence goes on without the service's registration.
    }
}

void StartSuiteService() {
    const base::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return;
    const base::ServiceHandle service(OpenServiceW(manager.get(), kSuiteServiceName, SERVICE_ALL_ACCESS));
    if (service) StartServiceW(service.get(), 0, nullptr);
}

void NotifySuiteService() {
    const base::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return;
    const base::ServiceHandle service(OpenServiceW(manager.get(), kSuiteServiceName, SERVICE_USER_DEFINED_CONTROL | SERVICE_QUERY_STATUS));
    if (!service) return;
    SERVICE_STATUS status{};
    // A starting service refuses the code; try again until it runs, within a bound.
    for (DWORD waited = 0;; waited += kNotifyPause) {
        const BOOL accepted = ControlService(service.get(), kNotifyControl, &status);
        refreshStatus(service.get(), accepted, status);
        if (accepted || status.dwCurrentState != SERVICE_START_PENDING || waited >= kNotifyLimit) return;
        Sleep(kNotifyPause);
    }
}

void RemoveSuiteService() {
    try {
        StopService(kSuiteServiceName);
    } catch (const std::exception&) {
        // The Safe Mode keys go even when the service did not stop.
    }
    for (const wchar_t* path : kSafeBootKeys) DeleteMachineTree(path);
}

}  // namespace integration
