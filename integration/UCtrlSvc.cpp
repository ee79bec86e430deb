/*
 * Stops a named service through the service control manager by sending it a custom control code,
 * polls its state until it leaves STOP_PENDING, and deletes it once it has stopped.
 */
#include "integration/UCtrlSvc.h"

#include <windows.h>

#include "base/win_handles.h"
#include "integration/BaseFun.h"

namespace integration {

namespace {

constexpr DWORD kStopControl = 135;
constexpr DWORD kPollInterval = 1000;
// A service that hangs in STOP_PENDING must not hang the installer.
constexpr int kMaxPolls = 60;

}  // namespace

bool StopService(const std::wstring& name) {
    const base::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return false;
    const base::ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
    if (!service) return false;
    SERVICE_STATUS status{};
    // A refused control ends the call at once, with no polling and no deletion.
    if (!ControlService(service.get(), kStopControl, &status)) return false;
    // One pause before the first query, then at most 60 polls a second apart: about 61 seconds in
    // all.
    Sleep(kPollInterval);
    for (int poll = 0; poll < kMaxPolls; ++poll) {
        // A failed query ends the loop, and the last status read decides the result below.
        if (!QueryServiceStatus(service.get(), &status)) break;
        // Processing pending messages between polls keeps the installer's window responsive during
        // the wait.
        ProcessMessages();
        if (status.dwCurrentState != SERVICE_STOP_PENDING) break;
        Sleep(kPollInterval);
    }
    // Any state but STOPPED, including one still STOP_PENDING after the last poll, leaves the
    // service in place.
    if (status.dwCurrentState != SERVICE_STOPPED) return false;
    DeleteService(service.get());
    return true;
}

}  // namespace integration
