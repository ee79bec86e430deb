#pragma once
// The suite's own Windows service, created by its service program.

namespace integration {

inline constexpr wchar_t kSuiteServiceName[] = L"varnoxleService";

// Runs "tlvsrv.exe" /install /silent, starts the service and registers it for
// Safe Mode. Never raises.
void InstallSuiteService();
void StartSuiteService();
// Sends 134 once the service runs; gives up after 30 seconds of START_PENDING.
void NotifySuiteService();
// Stops (135) and deletes the service, removes the Safe Mode keys. Never raises.
void RemoveSuiteService();

}  // namespace integration
