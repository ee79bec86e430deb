/*
 * Implements pqpack library. It reads the required prebuilt, texts and out paths and, if given,
 * collects the .bmp files of a pictures folder. buildResourceLibraryFile then writes the library,
 * and the command reports how many pictures went in.
 */
#include <algorithm>
#include <array>
#include <iostream>

#include "tools/pqpack/commands.h"
#include "tools/pqpack/library_builder.h"
#include "tools/pqpack/options.h"

namespace pqpack {

namespace {

constexpr std::string_view kLibraryUsage =
    "usage: pqpack library --prebuilt TalvoRes.dll --texts FILE [--pictures DIR] --out OUT\n"
    "\n"
    "Makes a resource library from the prebuilt sample library, a text file and\n"
    "pictures, without a compiler. The text file is UTF-8 (with or without a byte\n"
    "order mark) or UTF-16 with one; every .bmp file in the pictures folder is\n"
    "added under its file name. Pictures must be uncompressed BMP files (1 to 32\n"
    "bits per pixel, colour table included). Data an earlier run added to the\n"
    "prebuilt file is replaced.\n"
    "\n"
    "options:\n"
    "  --prebuilt FILE   the prebuilt library\n"
    "  --texts FILE      the library's text\n"
    "  --pictures DIR    a folder of BMP pictures\n"
    "  --out FILE        where to write the library (may be the prebuilt file)\n"
    "  -h, --help        show this help\n";

// Every option takes a value; --pictures is the only optional one.
constexpr std::array<OptionSpec, 4> kLibraryOptions{
    {{"--prebuilt", true}, {"--texts", true}, {"--pictures", true}, {"--out", true}}};

// Lists only the folder's direct entries, since directory_iterator does not descend into
// subfolders.
std::vector<std::filesystem::path> picturesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The extension is lowercased so that A.BMP and b.Bmp both count as pictures.
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".bmp") pictures.push_back(entry.path());
    }
    // directory_iterator returns entries in no set order, so sorting gives the same picture order
    // on every run.
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

int runLibrary(std::span<const std::string> argv) {
    const Arguments args = parseArguments(argv, kLibraryOptions, 0);
    LibraryRequest request;
    request.prebuilt = args.required("--prebuilt");
    request.text = args.required("--texts");
    request.out = args.required("--out");
    // Without --pictures nothing is assigned here, and the printed count reflects the request as
    // it was built.
    if (const auto folder = args.value("--pictures")) request.pictures = picturesIn(*folder);
    buildResourceLibraryFile(request);
    std::cout << "pqpack: wrote " << request.out.string() << " with " << request.pictures.size() << " pictures\n";
    return kExitSuccess;
}

}  // namespace

const Command kLibraryCommand{"library", "make a resource library from texts and pictures", kLibraryUsage, runLibrary};

}  // namespace pqpack
