#pragma once
#include <string>

namespace integration {

// Sends the suite's stop code 135 and waits, polling once a second with the
// window kept alive, for the service to stop; then deletes it. False when the
// code is refused or the service has not stopped within a minute.
bool StopService(const std::wstring& name);

}  // namespace integration
