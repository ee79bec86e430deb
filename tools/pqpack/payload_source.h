#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/file.h"
#include "package/payload_directory.h"
#include "tools/pqpack/progress.h"

namespace pqpack {

struct SourcePart {
    const base::File* file = nullptr;
    std::uint64_t size = 0;  // as planned; the file must still have exactly this many bytes
};

// The decoded payload, produced piece by piece for the encoder: the parts'
// bytes back to back, then the directory. Nothing is held but the directory.
class PayloadSource {
public:
    PayloadSource(std::vector<SourcePart> parts, const package::PayloadDirectoryBytes& directory,
                  ProgressCallback progress);

    // Fills `into` as far as the payload goes; 0 at its end.
    std::size_t fill(std::span<std::byte> into);

private:
    std::size_t fillFromParts(std::span<std::byte> into);
    std::size_t fillFromDirectory(std::span<std::byte> into);

    std::vector<SourcePart> parts_;
    package::PayloadDirectoryBytes directory_;
    ProgressCallback progress_;
    std::size_t part_ = 0;
    std::uint64_t partOffset_ = 0;
    std::size_t directoryOffset_ = 0;
    std::uint64_t produced_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace pqpack
