#pragma once
// The running program's command-line arguments, split as Windows splits them.
#include <string>
#include <vector>

namespace demo {

// Without the program name; empty when the command line cannot be split.
std::vector<std::wstring> commandArguments();

}  // namespace demo
