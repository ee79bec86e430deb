#pragma once
// Registers this program as the suite's own-process service.

namespace demo {

enum class Registration { Created, AlreadyPresent };

// A service that already exists is left exactly as it is.
// Raises base::SystemError when the service cannot be created.
Registration registerSuiteService();

}  // namespace demo
