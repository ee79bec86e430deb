#pragma once
#include <span>
#include <string>

namespace pqpack {

// Runs the command line after the program name; yields the exit code.
int runCli(std::span<const std::string> args);

}  // namespace pqpack
