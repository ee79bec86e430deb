#pragma once
#include <string>

namespace base {

// The full path of the running executable (command-line parameter 0).
std::wstring SelfPath();

}  // namespace base
