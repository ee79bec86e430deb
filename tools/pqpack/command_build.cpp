/*
 * Implements pqpack build. It parses the five path options and passes them to buildPackage while
 * showing progress on the terminal. It then prints the entry count and the part sizes recorded in
 * the resulting trailer.
 */
#include <array>
#include <iostream>

#include "base/file.h"
#include "tools/pqpack/build.h"
#include "tools/pqpack/commands.h"
#include "tools/pqpack/options.h"

namespace pqpack {

namespace {

// runCommand prints this for --help and after a UsageError; keep it in step with what buildPackage
// and the manifest reader actually accept.
constexpr std::string_view kUsage =
    "usage: pqpack build --stub FILE --out FILE --manifest FILE [--license FILE] [--library FILE]\n"
    "\n"
    "Writes [stub][LZMA payload][library][license][trailer] to --out. The payload\n"
    "holds the license entry (with --license), the manifest's files back to back\n"
    "in manifest order, then the 151-entry directory. The output appears only\n"
    "when complete; on any error nothing is left under its name.\n"
    "\n"
    "options:\n"
    "  --stub FILE       the installer executable image\n"
    "  --out FILE        the installer to write\n"
    "  --manifest FILE   the files to pack, see below\n"
    "  --license FILE    license text: entry 'license' at payload offset 0, and the license part\n"
    "  --library FILE    resource library bytes, stored as they are\n"
    "  -h, --help        show this help\n"
    "\n"
    "manifest: UTF-8 text, one entry per line:\n"
    "  name | source | flags\n"
    "  name    where the installer puts the file, e.g. $setupdir\\bin\\a.exe; at most\n"
    "          62 UTF-16 code units, with a folder part ('\\' or ':')\n"
    "  source  the file to pack; relative paths start at the manifest's folder\n"
    "  flags   a decimal number 0..255; 4 keeps a file that already exists\n"
    "The first '|' ends the name and the last '|' starts the flags, so a source\n"
    "path may hold '|'. Blanks around fields are ignored, blanks inside are kept.\n"
    "Empty lines and lines starting with '#' are skipped.\n"
    "\n"
    "Refused (exit code 1): more than 151 entries, a bad name, a missing or\n"
    "unreadable file, a malformed line, any offset or size reaching 2 GiB.\n";

// The second field is true for these options because each takes a value, unlike the --json flag of
// list; the build takes no positionals.
constexpr std::array<OptionSpec, 5> kOptions{{{"--stub", true},
                                               {"--out", true},
                                               {"--manifest", true},
                                               {"--license", true},
                                               {"--library", true}}};

// An absent option yields nullopt, which BuildRequest passes on as no license or no library.
std::optional<std::filesystem::path> optionalPath(const Arguments& args, std::string_view option) {
    if (auto value = args.value(option)) return std::filesystem::path(*value);
    return std::nullopt;
}

int runBuild(std::span<const std::string> argv) {
    const Arguments args = parseArguments(argv, kOptions, 0);
    // A missing --stub, --out or --manifest fails here, before any file is touched.
    BuildRequest request{args.required("--stub"), args.required("--out"), args.required("--manifest"),
                         optionalPath(args, "--license"), optionalPath(args, "--library")};
    BuildSummary summary;
    {
        // The progress display lives only inside this block, so it has finished before the summary
        // line is written.
        TerminalProgress progress("pqpack: packing");
        summary = buildPackage(request, progress.callback());
    }
    const package::PackageTrailer& t = summary.trailer;
    // The reported sizes come from the trailer, so they are the sizes actually written, not the
    // planned ones.
    std::cout << "wrote " << base::displayPath(request.out) << ": " << summary.entryCount << " entries, payload "
              << t.unpackedSize << " bytes packed into " << t.payloadSize << ", library " << t.librarySize
              << " bytes, license " << t.licenseSize << " bytes\n";
    return kExitSuccess;
}

}  // namespace

// It is registered by its place in the kCommands table in cli.cpp.
const Command kBuildCommand{"build", "pack a stub, a manifest's files, a license and a library into an installer",
                            kUsage, runBuild};

}  // namespace pqpack
