#pragma once
// Command-line options: "--name value", "--name=value", flags, positionals, "--".
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pqpack {

// A command line that does not fit the command: shown with the usage, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view name;  // with its dashes: "--out"
    bool takesValue = false;
};

class Arguments {
public:
    bool has(std::string_view option) const { return values_.contains(std::string(option)); }
    std::optional<std::string> value(std::string_view option) const;
    std::string required(std::string_view option) const;
    const std::vector<std::string>& positionals() const { return positionals_; }

private:
    friend Arguments parseArguments(std::span<const std::string>, std::span<const OptionSpec>, std::size_t);
    std::map<std::string, std::string> values_;
    std::vector<std::string> positionals_;
};

// Raises UsageError for an unknown or repeated option, a missing value, or
// a number of positionals other than `positionalCount`.
Arguments parseArguments(std::span<const std::string> args, std::span<const OptionSpec> options,
                         std::size_t positionalCount);

// True when --help or -h comes before any "--".
bool asksForHelp(std::span<const std::string> args);

}  // namespace pqpack
