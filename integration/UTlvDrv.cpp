/*
 * Registers, starts and removes kernel drivers as auto-start services through the service control
 * manager. InstallDrivers takes the service and image names that DriverInstallPlan picks for this
 * Windows and installs each image from the setup folder. The two delete functions share
 * deleteService, which opens the service with full access and marks it for deletion. No function
 * reports failure.
 */
#include "integration/UTlvDrv.h"

#include <windows.h>

#include "base/wide.h"
#include "base/win_handles.h"
#include "integration/UIsWIN64.h"
#include "integration/finish_rules.h"
#include "package/install_context.h"

namespace integration {

namespace {

constexpr wchar_t kLoadOrderGroup[] = L"System Reserved";

base::ServiceHandle openManager() { return base::ServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)); }

// An empty manager yields an empty handle, so callers can open both and test only the service.
base::ServiceHandle openService(const base::ServiceHandle& manager, const std::wstring& name) {
    if (!manager) return {};
    return base::ServiceHandle(OpenServiceW(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
}

// With stopFirst the standard stop control is sent and its result ignored; DeleteService only
// marks the service, which goes once it has stopped and its handles are closed.
void deleteService(const std::wstring& name, bool stopFirst) {
    const base::ServiceHandle manager = openManager();
    const base::ServiceHandle service = openService(manager, name);
    if (!service) return;
    if (stopFirst) {
        SERVICE_STATUS status{};
        ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
    }
    DeleteService(service.get());
}

}  // namespace

void InstallDriver(const std::wstring& name, const std::wstring& imagePath) {
    const base::ServiceHandle manager = openManager();
    if (!manager) return;
    // An existing service keeps its configuration, image path included.
    const base::ServiceHandle created(CreateServiceW(manager.get(), name.c_str(), name.c_str(), SERVICE_ALL_ACCESS,
                                                     SERVICE_KERNEL_DRIVER, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                                     imagePath.c_str(), kLoadOrderGroup, nullptr, nullptr, nullptr,
                                                     nullptr));
    // The service is opened again rather than taken from the create call, so a service that
    // already exists, for which CreateServiceW returns null, is started too.
    if (const base::ServiceHandle service = openService(manager, name)) StartServiceW(service.get(), 0, nullptr);
}

void DeleteDriver(const std::wstring& name) { deleteService(name, false); }

void StopAndDeleteDriver(const std::wstring& name) { deleteService(name, true); }

void InstallDrivers() {
    const std::wstring& setupDir = package::installContext().SetupDir;
    // E.g. 64-bit Windows 10 gives tlvFS, tlvwr, tlvNokl and tlvPS, each with the path setup
    // folder, backslash, image name.
    for (const DriverImage& driver : DriverInstallPlan(IsWin64(), IsVersion6Or10()))
        InstallDriver(base::wide(driver.service), setupDir + L"\\" + base::wide(driver.image));
}

}  // namespace integration
