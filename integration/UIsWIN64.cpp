/*
 * Probes the running Windows through exports looked up at run time, so the program still loads
 * where an export is absent. RealWindowsVersion asks ntdll for the version, and IsWin64 combines
 * the WOW64 check with the native processor architecture.
 */
#include "integration/UIsWIN64.h"

#include <windows.h>

#include "base/win_proc.h"

namespace integration {

namespace {

using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
using IsWow64ProcessProc = BOOL(WINAPI*)(HANDLE, BOOL*);
using GetNativeSystemInfoProc = void(WINAPI*)(SYSTEM_INFO*);

// Looks the export up in a module already loaded into the process; GetModuleHandleW does not load
// it.
template <typename Proc>
Proc systemExport(const wchar_t* module, const char* name) {
    return base::ProcAddress<Proc>(GetModuleHandleW(module), name);
}

// Reads the native architecture, not the process's own, so a 32-bit process under WOW64 still sees
// x64 or IA-64; false when GetNativeSystemInfo is missing.
bool isNativeArchitecture64() {
    const auto nativeInfo = systemExport<GetNativeSystemInfoProc>(L"kernel32.dll", "GetNativeSystemInfo");
    if (!nativeInfo) return false;
    SYSTEM_INFO info{};
    nativeInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

}  // namespace

WindowsVersion RealWindowsVersion() {
    OSVERSIONINFOW info{};
    // The size must be set before the call; without RtlGetVersion the zeroed struct yields version
    // 0.0 and an empty service pack.
    info.dwOSVersionInfoSize = sizeof info;
    // ntdll reports the real version whatever the manifest declares.
    if (const auto rtlGetVersion = systemExport<RtlGetVersionProc>(L"ntdll.dll", "RtlGetVersion"))
        rtlGetVersion(&info);
    return {info.dwMajorVersion, info.dwMinorVersion, info.szCSDVersion};
}

bool IsWin64() {
#ifdef _WIN64
    return isNativeArchitecture64();
#else
    // A 32-bit process is on 64-bit Windows only when it runs under WOW64; a missing
    // IsWow64Process or a failed call counts as 32-bit.
    const auto isWow64Process = systemExport<IsWow64ProcessProc>(L"kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    if (!isWow64Process || !isWow64Process(GetCurrentProcess(), &wow64) || !wow64) return false;
    return isNativeArchitecture64();
#endif
}

bool IsVersion6Or10() {
    // True for 6.x (Vista through 8.1) and 10; e.g. 5.1 gives false.
    const unsigned long major = RealWindowsVersion().major;
    return major == 6 || major == 10;
}

}  // namespace integration
