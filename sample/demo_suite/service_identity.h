#pragma once
// The suite service's names and the control codes the installer sends it.
#include <windows.h>

namespace demo {

inline constexpr wchar_t kServiceName[] = L"varnoxleService";
inline constexpr wchar_t kServiceDisplayName[] = L"Varnoxle Family Guard service (sample)";

// Sent once the suite is installed.
inline constexpr DWORD kNotifyControl = 134;
// Sent before the suite is replaced; the service stops.
inline constexpr DWORD kStopControl = 135;

}  // namespace demo
