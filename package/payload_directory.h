#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace package {

inline constexpr std::size_t kDirectoryEntrySize = 310;
inline constexpr std::size_t kDirectoryEntryCount = 151;
inline constexpr std::size_t kPayloadDirectorySize = kDirectoryEntrySize * kDirectoryEntryCount;  // 46810
// A name and its zero unit must end before the flags byte.
inline constexpr std::size_t kMaxNameUnits = 62;
inline constexpr std::uint8_t kKeepExistingFlag = 4;

namespace entry_field {
inline constexpr std::size_t kDataOffset = 0;
inline constexpr std::size_t kDataSize = 4;
inline constexpr std::size_t kName = 8;
inline constexpr std::size_t kFlags = 134;
// A name is read up to its zero unit but never past the entry's last byte.
inline constexpr std::size_t kNameReadLimitUnits = (kDirectoryEntrySize - kName) / 2;  // 151
}  // namespace entry_field

struct DirectoryEntry {
    std::int32_t dataOffset = 0;
    std::int32_t dataSize = 0;
    std::u16string name;
    std::uint8_t flags = 0;

    bool keepExisting() const { return (flags & kKeepExistingFlag) != 0; }
};

using PayloadDirectoryBytes = std::array<std::byte, kPayloadDirectorySize>;

// The entries in use: those before the first entry whose name is empty.
std::vector<DirectoryEntry> parseDirectory(std::span<const std::byte, kPayloadDirectorySize> bytes);

// Raises FormatError for more than 151 entries, an empty name or a name of more
// than 62 code units.
PayloadDirectoryBytes serializeDirectory(std::span<const DirectoryEntry> entries);

}  // namespace package
