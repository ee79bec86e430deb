/*
 * Dispatches the pqpack command line. The first argument picks a command from a fixed table, and
 * the remaining arguments go to that command's run function. Help goes to stdout with exit 0. A
 * UsageError prints its message and the command's usage to stderr with exit 2. Any other exception
 * becomes a single error line with exit 1.
 */
#include "tools/pqpack/cli.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>

#include "tools/pqpack/commands.h"
#include "tools/pqpack/options.h"

namespace pqpack {

namespace {

// Both the top-level help and findCommand use this order.
constexpr std::array kCommands{&kBuildCommand, &kListCommand, &kVerifyCommand, &kPayloadCommand, &kLibraryCommand};

std::string topUsage() {
    std::string text =
        "usage: pqpack <command> [options]\n"
        "\n"
        "Builds and inspects pqinst installer packages.\n"
        "\n"
        "commands:\n";
    for (const Command* command : kCommands)
        text += "  " + std::string(command->name) + std::string(10 - command->name.size(), ' ') +
                std::string(command->summary) + "\n";
    text +=
        "\n"
        "Run 'pqpack <command> --help' for the command's options.\n"
        "Exit codes: 0 success, 1 failure or refusal, 2 bad command line.\n";
    return text;
}

const Command* findCommand(std::string_view name) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(), [&](const Command* c) { return c->name == name; });
    return found == kCommands.end() ? nullptr : *found;
}

int runCommand(const Command& command, std::span<const std::string> args) {
    const std::string prefix = "pqpack " + std::string(command.name) + ": ";
    // Help is checked before run, so --help works even alongside arguments the command would
    // reject.
    if (asksForHelp(args)) {
        std::cout << command.usage;
        return kExitSuccess;
    }
    try {
        return command.run(args);
    } catch (const UsageError& error) {
        std::cerr << prefix << error.what() << "\n\n" << command.usage;
        return kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << prefix << "error: " << error.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace

int runCli(std::span<const std::string> args) {
    if (args.empty()) {
        std::cerr << topUsage();
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << topUsage();
        return kExitSuccess;
    }
    const Command* command = findCommand(args[0]);
    if (!command) {
        // A leading '-' means an option was typed where a command belongs, and the message says
        // so.
        const char* kind = args[0].starts_with('-') ? "unknown option '" : "unknown command '";
        std::cerr << "pqpack: " << kind << args[0] << "'\n\n" << topUsage();
        return kExitUsage;
    }
    // Drops the command name, so the command sees only its own arguments.
    return runCommand(*command, args.subspan(1));
}

}  // namespace pqpack
