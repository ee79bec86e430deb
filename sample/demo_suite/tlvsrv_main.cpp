// Sample suite: stands in for the suite's service program.
//   tlvsrv.exe /install [/silent]  registers the service "varnoxleService" for
//                                  this program and ends (exit code 0, also when
//                                  it was registered already; 1 on failure).
//   tlvsrv.exe                     run by the Service Control Manager: the service.
// /silent suppresses the message boxes; the installer always passes it.
#include <windows.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/utf.h"
#include "base/wide.h"
#include "sample/demo_suite/command_line.h"
#include "sample/demo_suite/service_registration.h"
#include "sample/demo_suite/service_runner.h"

namespace {

constexpr wchar_t kTitle[] = L"Varnoxle Family Guard service (sample)";

bool hasSwitch(const std::vector<std::wstring>& arguments, const wchar_t* name) {
    for (const std::wstring& argument : arguments)
        if (CompareStringOrdinal(argument.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL) return true;
    return false;
}

void tell(bool silent, const std::wstring& text) {
    if (!silent) MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONINFORMATION);
}

int install(bool silent) {
    try {
        const bool created = demo::registerSuiteService() == demo::Registration::Created;
        tell(silent, created ? L"The sample service has been registered." : L"The sample service was registered already.");
        return 0;
    } catch (const base::SystemError& error) {
        tell(silent, L"The sample service could not be registered:\r\n" + base::wide(base::utf8ToUtf16(error.what()).value_or(u"?")));
        return 1;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::wstring> arguments = demo::commandArguments();
    if (hasSwitch(arguments, L"/install")) return install(hasSwitch(arguments, L"/silent"));
    if (demo::runSuiteService()) return 0;
    tell(false, L"This sample service program is started by the Service Control Manager.\r\n"
                L"Run it with /install to register the service.");
    return 1;
}
