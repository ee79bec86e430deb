#pragma once
// The suite service as the Service Control Manager runs it.

namespace demo {

// Serves the service until it stops. False when the program was not started
// by the Service Control Manager.
bool runSuiteService();

}  // namespace demo
