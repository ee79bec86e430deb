/*
 * Converts the payload directory between its fixed 46810-byte form and DirectoryEntry values. The
 * fixed form is 151 slots of 310 bytes each. Each slot holds a 32-bit offset and size, a UTF-16
 * name ending in a zero unit from byte 8, and a flags byte at 134. The first slot with an empty
 * name ends the list, on reading and as written.
 */
#include "package/payload_directory.h"

#include "base/error.h"
#include "base/le.h"

namespace package {

namespace {

DirectoryEntry parseEntry(std::span<const std::byte> entry) {
    using namespace entry_field;
    DirectoryEntry parsed;
    parsed.dataOffset = base::readI32(entry, kDataOffset);
    parsed.dataSize = base::readI32(entry, kDataSize);
    // Reading stops at a zero unit or after 151 units, which is the end of the 310-byte slot.
    for (std::size_t unit = 0; unit < kNameReadLimitUnits; ++unit) {
        const auto c = static_cast<char16_t>(base::readU16(entry, kName + 2 * unit));
        if (c == u'\0') break;
        parsed.name.push_back(c);
    }
    parsed.flags = static_cast<std::uint8_t>(entry[kFlags]);
    return parsed;
}

}  // namespace

std::vector<DirectoryEntry> parseDirectory(std::span<const std::byte, kPayloadDirectorySize> bytes) {
    std::vector<DirectoryEntry> entries;
    for (std::size_t index = 0; index < kDirectoryEntryCount; ++index) {
        DirectoryEntry entry = parseEntry(bytes.subspan(index * kDirectoryEntrySize, kDirectoryEntrySize));
        // Any slots after the first empty name are ignored, even if they hold data.
        if (entry.name.empty()) break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

PayloadDirectoryBytes serializeDirectory(std::span<const DirectoryEntry> entries) {
    using namespace entry_field;
    if (entries.size() > kDirectoryEntryCount)
        throw base::FormatError("a package holds at most " + std::to_string(kDirectoryEntryCount) + " entries, not " +
                                std::to_string(entries.size()));
    // The array starts zeroed, so unused slots and each name's terminator are zero. A 62-unit name
    // ends at byte 8 + 124 = 132, which puts its terminator at bytes 132 and 133, just before the
    // flags at 134.
    PayloadDirectoryBytes bytes{};
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const DirectoryEntry& entry = entries[index];
        if (entry.name.empty() || entry.name.size() > kMaxNameUnits)
            throw base::FormatError("entry " + std::to_string(index) + ": a name needs 1 to " +
                                    std::to_string(kMaxNameUnits) + " UTF-16 code units");
        const std::span<std::byte> slot = std::span(bytes).subspan(index * kDirectoryEntrySize, kDirectoryEntrySize);
        base::writeI32(slot, kDataOffset, entry.dataOffset);
        base::writeI32(slot, kDataSize, entry.dataSize);
        for (std::size_t unit = 0; unit < entry.name.size(); ++unit)
            base::writeU16(slot, kName + 2 * unit, entry.name[unit]);
        slot[kFlags] = static_cast<std::byte>(entry.flags);
    }
    return bytes;
}

}  // namespace package
