/*
 * Parses a command line against a table of allowed options into an Arguments object, which holds
 * option values by name and positional arguments in order. Arguments starting with a dash are
 * options until a bare "--", after which everything is positional. A flag that takes no value is
 * stored with an empty value so that has() finds it.
 */
#include "tools/pqpack/options.h"

#include <algorithm>

namespace pqpack {

namespace {

const OptionSpec& findOption(std::span<const OptionSpec> options, std::string_view name) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
    if (found == options.end()) throw UsageError("unknown option '" + std::string(name) + "'");
    return *found;
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto found = values_.find(std::string(option));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string Arguments::required(std::string_view option) const {
    auto found = value(option);
    if (!found) throw UsageError("missing " + std::string(option));
    return *found;
}

Arguments parseArguments(std::span<const std::string> args, std::span<const OptionSpec> options,
                         std::size_t positionalCount) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" or an empty argument is shorter than two characters and so counts as
        // positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positionals_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // The name is everything before the first '=', dashes included, matching OptionSpec::name;
        // "--out=a=b" gives the value "a=b" and "--out=" an empty one.
        const std::string name = arg.substr(0, equals);
        const OptionSpec& spec = findOption(options, name);
        std::string value;
        if (equals != std::string::npos) {
            if (!spec.takesValue) throw UsageError("option " + name + " takes no value");
            value = arg.substr(equals + 1);
        } else if (spec.takesValue) {
            if (i + 1 == args.size()) throw UsageError("option " + name + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--out --x" sets
            // --out to "--x".
            value = args[++i];
        }
        if (!parsed.values_.emplace(name, std::move(value)).second) throw UsageError("option " + name + " given twice");
    }
    // The count must match exactly: too few and too many are both refused.
    if (parsed.positionals_.size() != positionalCount)
        throw UsageError("expected " + std::to_string(positionalCount) + " file argument" +
                         (positionalCount == 1 ? "" : "s") + ", got " + std::to_string(parsed.positionals_.size()));
    return parsed;
}

bool asksForHelp(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        // Arguments are not matched to options here, so a value spelled "-h" before "--" also
        // counts as a request for help.
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

}  // namespace pqpack
