// Sample suite: "tlvsrv.exe /install" creates the service for its own path.
#include "sample/demo_suite/service_registration.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/error.h"
#include "base/self_path.h"
#include "base/win_handles.h"
#include "sample/demo_suite/sample_files.h"
#include "sample/demo_suite/service_identity.h"

namespace demo {
namespace {

// Quoted, so that a setup folder with blanks still names one program.
std::wstring quotedOwnPath() { return L"\"" + base::SelfPath() + L"\""; }

}  // namespace

Registration registerSuiteService() {
    const base::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager) base::throwLastError("OpenSCManagerW", "local machine");
    const base::ServiceHandle service(CreateServiceW(
        manager.get(), kServiceName, kServiceDisplayName, SERVICE_QUERY_STATUS, SERVICE_WIN32_OWN_PROCESS,
        SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, quotedOwnPath().c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (service) return Registration::Created;
    if (GetLastError() == ERROR_SERVICE_EXISTS) return Registration::AlreadyPresent;
    base::throwLastError("CreateServiceW", "varnoxleService");
}

}  // namespace demo
