/*
 * Reads and writes the 44-byte package trailer and locates it in a file by scanning backwards from
 * the end, or from a certificate table appended after it. Once found, its offsets and sizes bound
 * the license and resource library parts, which are read separately. The license is cut to the
 * bytes present, while the library must lie wholly inside the file.
 */
#include "package/trailer.h"

#include <algorithm>

#include "base/error.h"
#include "base/le.h"
#include "package/pe_certificate.h"

namespace package {

std::u16string PackageTrailer::magicText() const {
    // The magic has eight units and kPackageMagic fills all of them, so a match needs no zero
    // unit.
    const auto end = std::find(magic.begin(), magic.end(), u'\0');
    return std::u16string(magic.begin(), end);
}

PackageTrailer parseTrailer(std::span<const std::byte, kTrailerSize> bytes) {
    using namespace trailer_field;
    PackageTrailer t;
    t.payloadOffset = base::readI32(bytes, kPayloadOffset);
    t.payloadSize = base::readI32(bytes, kPayloadSize);
    t.unpackedSize = base::readI32(bytes, kUnpackedSize);
    t.licenseOffset = base::readI32(bytes, kLicenseOffset);
    t.licenseSize = base::readI32(bytes, kLicenseSize);
    t.libraryOffset = base::readI32(bytes, kLibraryOffset);
    t.librarySize = base::readI32(bytes, kLibrarySize);
    // Eight UTF-16 units, from offset 28 to 43, close the 44-byte record.
    for (std::size_t i = 0; i < kMagicUnits; ++i) t.magic[i] = static_cast<char16_t>(base::readU16(bytes, kMagic + 2 * i));
    return t;
}

std::array<std::byte, kTrailerSize> serializeTrailer(const PackageTrailer& t) {
    using namespace trailer_field;
    std::array<std::byte, kTrailerSize> bytes{};
    base::writeI32(bytes, kPayloadOffset, t.payloadOffset);
    base::writeI32(bytes, kPayloadSize, t.payloadSize);
    base::writeI32(bytes, kUnpackedSize, t.unpackedSize);
    base::writeI32(bytes, kLicenseOffset, t.licenseOffset);
    base::writeI32(bytes, kLicenseSize, t.licenseSize);
    base::writeI32(bytes, kLibraryOffset, t.libraryOffset);
    base::writeI32(bytes, kLibrarySize, t.librarySize);
    for (std::size_t i = 0; i < kMagicUnits; ++i) base::writeU16(bytes, kMagic + 2 * i, t.magic[i]);
    return bytes;
}

namespace {

// Tries the positions whose 44 bytes end 0 to 10000 bytes before `end`.
std::optional<FoundTrailer> searchBackwardsFrom(const base::File& file, std::uint64_t end) {
    if (end < kTrailerSize) return std::nullopt;
    const std::uint64_t reach = std::min(kTrailerSearchSpan, end - kTrailerSize);
    // With end 20000 the reach is 10000, the window starts at 9956 and holds 10044 bytes; with end
    // 100 the reach is only 56 and the window starts at 0.
    const std::uint64_t windowStart = end - kTrailerSize - reach;
    std::vector<std::byte> window(static_cast<std::size_t>(end - windowStart));
    file.readExactAt(windowStart, window);
    // i counts from the end: i 0 tests the trailer whose last byte is the last byte before end,
    // and i equal to reach tests the one at the window's start.
    for (std::uint64_t i = 0; i <= reach; ++i) {
        const std::size_t at = static_cast<std::size_t>(reach - i);
        const PackageTrailer candidate =
            parseTrailer(std::span<const std::byte, kTrailerSize>(window.data() + at, kTrailerSize));
        if (candidate.hasPackageMagic()) return FoundTrailer{candidate, windowStart + at};
    }
    return std::nullopt;
}

}  // namespace

std::optional<FoundTrailer> findTrailer(const base::File& file) {
    const std::uint64_t size = file.size();
    if (auto found = searchBackwardsFrom(file, size)) return found;
    // A signing tool appends its certificate table after the trailer, so the search restarts at
    // the table's offset.
    if (const auto table = certificateTableAtEnd(file)) return searchBackwardsFrom(file, table->offset);
    return std::nullopt;
}

namespace {

// The part of [offset, offset + size) that lies inside the file.
std::size_t bytesInside(std::uint64_t fileSize, std::int32_t offset, std::int32_t size) {
    if (offset < 0 || size <= 0) return 0;
    const auto start = static_cast<std::uint64_t>(offset);
    if (start >= fileSize) return 0;
    // With a file of 1000 bytes, offset 900 and size 300 give 100.
    return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), fileSize - start));
}

}  // namespace

std::string readLicense(const base::File& file, const PackageTrailer& trailer) {
    std::string license(bytesInside(file.size(), trailer.licenseOffset, trailer.licenseSize), '\0');
    file.readExactAt(static_cast<std::uint64_t>(std::max(trailer.licenseOffset, 0)),
                     std::as_writable_bytes(std::span(license)));
    return license;
}

std::vector<std::byte> readLibrary(const base::File& file, const PackageTrailer& trailer) {
    if (trailer.librarySize <= 0) return {};
    const std::size_t inside = bytesInside(file.size(), trailer.libraryOffset, trailer.librarySize);
    // Only the whole part is accepted; a library cut short by the end of the file is an error
    // rather than a shorter copy.
    if (inside != static_cast<std::size_t>(trailer.librarySize))
        throw base::FormatError("the resource library part runs past the end of " + base::displayPath(file.path()));
    std::vector<std::byte> library(inside);
    file.readExactAt(static_cast<std::uint64_t>(trailer.libraryOffset), library);
    return library;
}

}  // namespace package
