// Sample suite: stands in for TalvoR.dll, which the installer loads and frees
// without calling anything. It notes both events in TalvoR.log beside itself.
#include <windows.h>

#include "sample/demo_suite/sample_files.h"

namespace {

void note(HMODULE self, const wchar_t* event) noexcept {
    try {
        demo::appendLine(demo::besideModule(self, L"TalvoR.log"), event);
    } catch (...) {
        // A log that cannot be written must not make the library fail to load.
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(self);
        note(self, L"loaded");
    } else if (reason == DLL_PROCESS_DETACH) {
        note(self, L"unloaded");
    }
    return TRUE;
}
