#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

enum class RunMode { Interactive, Silent, RebootContinuation };

// Longest value taken from a "-f2" or "path" parameter.
inline constexpr std::size_t kMaxParameterValue = 255;

struct CommandLine {
    RunMode mode = RunMode::Interactive;
    std::u16string resultFile;
    std::optional<std::u16string> setupDir;
};

// Parameters are separated by characters 1 to 32 outside double quotes; the
// quotes group characters and are removed. Parameter 0 is the program.
std::vector<std::u16string> splitParameters(std::u16string_view commandLine);

// `parameters` includes parameter 0. A "path" value is taken only when no
// existing installation was found.
CommandLine readCommandLine(const std::vector<std::u16string>& parameters, bool upgradeInstall);

}  // namespace setup
