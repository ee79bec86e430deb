#pragma once
// The subcommands. A new one is a Command in its own file plus a line in cli.cpp's table.
#include <span>
#include <string>
#include <string_view>

namespace pqpack {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a refusal, a damaged package, a failed call
inline constexpr int kExitUsage = 2;

struct Command {
    std::string_view name;
    std::string_view summary;  // one line for the top-level help
    std::string_view usage;    // the command's --help text
    // Raises UsageError for a bad command line and other errors for failures.
    int (*run)(std::span<const std::string> args);
};

extern const Command kBuildCommand;
extern const Command kListCommand;
extern const Command kVerifyCommand;
extern const Command kPayloadCommand;
extern const Command kLibraryCommand;

}  // namespace pqpack
