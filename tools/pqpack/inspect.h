#pragma once
// Reading an installer the way the installer itself does.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/file.h"
#include "package/payload_directory.h"
#include "package/trailer.h"
#include "tools/pqpack/progress.h"

namespace pqpack {

struct OpenedPackage {
    base::File file;
    package::FoundTrailer found;
};

// Raises FormatError when the file has no trailer where the installer looks.
OpenedPackage openPackage(const std::filesystem::path& path);

// Decodes the payload into `out`, or raises FormatError with the decoder's reason.
void decodeInto(const OpenedPackage& package, base::File& out, const ProgressCallback& progress);

// The directory: the decoded payload's last bytes.
package::PayloadDirectoryBytes readDirectory(const base::File& payload);

struct Listing {
    package::FoundTrailer found;
    std::vector<package::DirectoryEntry> entries;
};

Listing listPackage(const std::filesystem::path& path, const ProgressCallback& progress);

// Writes the decoded payload to `out` exactly as the installer would, or
// raises an error and leaves no file there.
void extractPayload(const std::filesystem::path& path, const std::filesystem::path& out,
                    const ProgressCallback& progress);

}  // namespace pqpack
