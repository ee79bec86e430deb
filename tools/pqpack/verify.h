#pragma once
// The checks behind `pqpack verify`: would the installer find, decode and
// place everything this package holds?
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "package/payload_directory.h"
#include "package/trailer.h"
#include "tools/pqpack/progress.h"

namespace pqpack {

// Trailer values that make the parts unusable, before any decoding.
std::vector<std::string> trailerProblems(const package::PackageTrailer& trailer, std::uint64_t fileSize);

// Entries whose data lies outside the `filesSize` bytes before the directory,
// names that run into the flags byte, and slots after the last entry that are
// not all zeros.
std::vector<std::string> directoryProblems(std::span<const std::byte, package::kPayloadDirectorySize> directory,
                                           std::uint64_t filesSize);

struct VerifyReport {
    std::vector<std::string> problems;  // empty when the package is sound
    std::string summary;                // what was checked, for the OK line
};

VerifyReport verifyPackage(const std::filesystem::path& path, const ProgressCallback& progress);

}  // namespace pqpack
