#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file.h"

namespace package {

inline constexpr std::size_t kTrailerSize = 44;
// The trailer may be followed by at most this many bytes of other data.
inline constexpr std::uint64_t kTrailerSearchSpan = 10000;
inline constexpr std::size_t kMagicUnits = 8;
inline constexpr std::u16string_view kPackageMagic = u"varnoxle";

namespace trailer_field {
inline constexpr std::size_t kPayloadOffset = 0;
inline constexpr std::size_t kPayloadSize = 4;
inline constexpr std::size_t kUnpackedSize = 8;
inline constexpr std::size_t kLicenseOffset = 12;
inline constexpr std::size_t kLicenseSize = 16;
inline constexpr std::size_t kLibraryOffset = 20;
inline constexpr std::size_t kLibrarySize = 24;
inline constexpr std::size_t kMagic = 28;
}  // namespace trailer_field

struct PackageTrailer {
    std::int32_t payloadOffset = 0;
    std::int32_t payloadSize = 0;
    std::int32_t unpackedSize = 0;
    std::int32_t licenseOffset = 0;
    std::int32_t licenseSize = 0;
    std::int32_t libraryOffset = 0;
    std::int32_t librarySize = 0;
    std::array<char16_t, kMagicUnits> magic{};

    // The magic as text: its units up to the first zero unit.
    std::u16string magicText() const;
    bool hasPackageMagic() const { return magicText() == kPackageMagic; }
};

PackageTrailer parseTrailer(std::span<const std::byte, kTrailerSize> bytes);
std::array<std::byte, kTrailerSize> serializeTrailer(const PackageTrailer& trailer);

struct FoundTrailer {
    PackageTrailer trailer;
    std::uint64_t offset = 0;  // where its 44 bytes begin
};

// Searches backwards from the end of the file, nearest to the end first; a
// signed file is searched again backwards from its certificate table.
std::optional<FoundTrailer> findTrailer(const base::File& file);

// The license bytes that exist: a part cut short by the end of the file keeps
// what is there.
std::string readLicense(const base::File& file, const PackageTrailer& trailer);

// The resource library bytes; empty when the package has none. A part that runs
// past the end of the file is an error.
std::vector<std::byte> readLibrary(const base::File& file, const PackageTrailer& trailer);

}  // namespace package
