#pragma once
// Where every part of an installer goes, refusing anything the 32-bit signed
// fields of the trailer and the directory cannot hold.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "package/payload_directory.h"
#include "package/trailer.h"

namespace pqpack {

inline constexpr std::uint64_t kOffsetLimit = std::uint64_t{1} << 31;

struct PayloadItem {
    std::u16string name;
    std::uint8_t flags = 0;
    std::uint64_t size = 0;
    std::string origin;  // names the item in refusals
};

struct PayloadPlan {
    std::vector<package::DirectoryEntry> entries;
    std::uint64_t unpackedSize = 0;  // the files and the directory
};

// The items back to back in their order, then the directory.
PayloadPlan planPayload(std::span<const PayloadItem> items);

struct PartSizes {
    std::uint64_t stub = 0;
    std::uint64_t payload = 0;  // the .lzma header included
    std::uint64_t unpacked = 0;
    std::uint64_t library = 0;
    std::uint64_t license = 0;
};

// The trailer for [stub][payload][library][license][trailer].
package::PackageTrailer planInstaller(const PartSizes& sizes);

}  // namespace pqpack
