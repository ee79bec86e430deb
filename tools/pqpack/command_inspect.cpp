/*
 * Implements the read-only commands list, verify and payload. Each takes installer paths as
 * positionals and shows terminal progress while the payload decodes. list prints a table or JSON.
 * verify turns a non-empty problem list into exit 1. payload writes the decoded bytes to a file.
 */
#include <array>
#include <iostream>

#include "tools/pqpack/commands.h"
#include "tools/pqpack/inspect.h"
#include "tools/pqpack/listing.h"
#include "tools/pqpack/options.h"
#include "tools/pqpack/verify.h"

namespace pqpack {

namespace {

constexpr std::string_view kListUsage =
    "usage: pqpack list INSTALLER [--json]\n"
    "\n"
    "Shows the trailer (where it is, the parts' offsets and sizes, the unpacked\n"
    "payload size) and every directory entry (index, flags, offset, size, name).\n"
    "\n"
    "options:\n"
    "  --json       one JSON object: {\"trailer\": {...}, \"entries\": [...]}\n"
    "  -h, --help   show this help\n";

constexpr std::string_view kVerifyUsage =
    "usage: pqpack verify INSTALLER\n"
    "\n"
    "Finds the trailer as the installer does (signed files included), decodes the\n"
    "payload and checks the directory against it: every entry's data inside the\n"
    "files before the directory, and only all-zero slots after the last entry.\n"
    "Prints OK and exits 0, or prints the problems and exits 1.\n"
    "\n"
    "options:\n"
    "  -h, --help   show this help\n";

constexpr std::string_view kPayloadUsage =
    "usage: pqpack payload INSTALLER OUT\n"
    "\n"
    "Writes the decoded payload (the files, then the directory) to OUT, exactly\n"
    "as the installer would. OUT appears only when decoding succeeded.\n"
    "\n"
    "options:\n"
    "  -h, --help   show this help\n";

// --json is a flag without a value; runList tests for it with has.
constexpr std::array<OptionSpec, 1> kListOptions{{{"--json", false}}};

int runList(std::span<const std::string> argv) {
    const Arguments args = parseArguments(argv, kListOptions, 1);
    Listing listing;
    {
        TerminalProgress progress("pqpack: decoding");
        // Progress is scoped to decoding, so its output ends before the listing is printed.
        listing = listPackage(args.positionals()[0], progress.callback());
    }
    std::cout << (args.has("--json") ? renderJson(listing) : renderTable(listing));
    return kExitSuccess;
}

int runVerify(std::span<const std::string> argv) {
    // verify takes no options, only the installer path.
    const Arguments args = parseArguments(argv, {}, 1);
    const std::string& path = args.positionals()[0];
    VerifyReport report;
    {
        TerminalProgress progress("pqpack: decoding");
        report = verifyPackage(path, progress.callback());
    }
    // An empty problem list is the only case that prints OK.
    if (report.problems.empty()) {
        std::cout << "OK " << path << ": " << report.summary << "\n";
        return kExitSuccess;
    }
    // Problems found are reported through the exit code rather than an exception, so they are
    // printed without the error prefix.
    std::cout << "FAILED " << path << ":\n";
    for (const std::string& problem : report.problems) std::cout << "  " << problem << "\n";
    return kExitFailure;
}

int runPayload(std::span<const std::string> argv) {
    const Arguments args = parseArguments(argv, {}, 2);
    // Nothing is printed after extraction, so the progress display can last until the function
    // returns.
    TerminalProgress progress("pqpack: decoding");
    extractPayload(args.positionals()[0], args.positionals()[1], progress.callback());
    return kExitSuccess;
}

}  // namespace

const Command kListCommand{"list", "show the trailer and the payload directory of an installer", kListUsage, runList};
const Command kVerifyCommand{"verify", "check that the installer can find, decode and place everything",
                             kVerifyUsage, runVerify};
const Command kPayloadCommand{"payload", "write the decoded payload as the installer would", kPayloadUsage,
                              runPayload};

}  // namespace pqpack
