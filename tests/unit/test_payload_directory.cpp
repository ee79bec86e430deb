/*
 * Checks the fixed-size payload directory. serializeDirectory fills kDirectoryEntryCount slots of
 * kDirectoryEntrySize bytes each. parseDirectory reads slots back until the first one whose name
 * is empty. The tests pin a slot's layout: two 32-bit integers at bytes 0 and 4, a UTF-16 name
 * from byte 8, and a flags byte at 134. They also cover the keepExisting bit, the 151-slot limit,
 * how far a name read may run, and which inputs serializeDirectory refuses with base::FormatError.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/le.h"
#include "package/payload_directory.h"

namespace {

using package::DirectoryEntry;
using package::kDirectoryEntryCount;
using package::kDirectoryEntrySize;

TEST(PayloadDirectory, LayoutOfAnEntry) {
    const std::vector<DirectoryEntry> entries{{0, 12, u"license", 0}, {12, 0, u"$setupdir\\a.ini", 4}};
    const auto bytes = package::serializeDirectory(entries);
    // 46810 is 151 slots of 310 bytes, whatever the number of entries given.
    ASSERT_EQ(bytes.size(), 46810u);
    const std::span<const std::byte> second = std::span(bytes).subspan(kDirectoryEntrySize, kDirectoryEntrySize);
    EXPECT_EQ(base::readI32(second, 0), 12);
    EXPECT_EQ(base::readI32(second, 4), 0);
    EXPECT_EQ(base::readU16(second, 8), u'$');
    // u"$setupdir\\a.ini" is 15 units long, so the terminator sits at byte 8 + 30.
    EXPECT_EQ(base::readU16(second, 8 + 2 * 15), 0) << "name ends with a zero unit";
    // The flags byte at 134 leaves 126 bytes, or 63 units, for a name and its terminator.
    EXPECT_EQ(second[134], std::byte{4});

    const auto parsed = package::parseDirectory(bytes);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1].name, u"$setupdir\\a.ini");
    EXPECT_TRUE(parsed[1].keepExisting());
    EXPECT_FALSE(parsed[0].keepExisting());
}

TEST(PayloadDirectory, KeepExistingIsBitFourOnly) {
    // Only bit value 4 counts. 0xFB sets every other bit and gives false, while 7 includes it and
    // gives true.
    for (const auto& [flags, keep] : {std::pair{0, false}, {3, false}, {4, true}, {7, true}, {0xFB, false}}) {
        DirectoryEntry entry{0, 0, u"x\\y", static_cast<std::uint8_t>(flags)};
        EXPECT_EQ(entry.keepExisting(), keep) << flags;
    }
}

TEST(PayloadDirectory, AllZeroGivesNoEntriesAndFullGives151) {
    const package::PayloadDirectoryBytes zeros{};
    EXPECT_TRUE(package::parseDirectory(zeros).empty());

    std::vector<DirectoryEntry> full;
    for (std::size_t i = 0; i < kDirectoryEntryCount; ++i)
        full.push_back({static_cast<std::int32_t>(i), 1, u"$setupdir\\f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), 0});
    EXPECT_EQ(package::parseDirectory(package::serializeDirectory(full)).size(), 151u);
}

TEST(PayloadDirectory, FirstEmptyNameEndsTheList) {
    auto bytes = package::serializeDirectory(std::vector<DirectoryEntry>{{0, 1, u"a\\b", 0}, {1, 1, u"c\\d", 0}});
    // Zeroing the first unit of the second name makes that slot look empty.
    bytes[kDirectoryEntrySize + 8] = std::byte{0};  // blank the second name
    bytes[kDirectoryEntrySize + 9] = std::byte{0};
    // The third slot gets a name, yet parsing has already stopped at the second.
    base::writeU16(bytes, 2 * kDirectoryEntrySize + 8, u'z');  // a later entry is not reached
    EXPECT_EQ(package::parseDirectory(bytes).size(), 1u);
}

TEST(PayloadDirectory, NameReadNeverPassesTheEntry) {
    package::PayloadDirectoryBytes bytes{};
    // A name with no terminator runs through the flags byte to the entry's end: 151 units.
    for (std::size_t unit = 0; unit < 151; ++unit) base::writeU16(bytes, 8 + 2 * unit, u'n');
    // The second slot begins right after the first name's 151 units, so an overrun would show up
    // as a longer first name.
    base::writeU16(bytes, kDirectoryEntrySize + 8, u'x');
    const auto parsed = package::parseDirectory(bytes);
    ASSERT_EQ(parsed.size(), 2u);
    // 151 units cover bytes 8 to 309, the flags byte included, so the read stops exactly at the
    // slot's end.
    EXPECT_EQ(parsed[0].name.size(), 151u);
    EXPECT_EQ(parsed[1].name, u"x");
}

TEST(PayloadDirectory, SerializeRefusesWhatDoesNotFit) {
    // 62 units is the longest name, leaving one unit for the terminator before the flags byte.
    const std::u16string longest(62, u'n');
    EXPECT_NO_THROW(package::serializeDirectory(std::vector<DirectoryEntry>{{0, 0, longest, 0}}));
    EXPECT_THROW(package::serializeDirectory(std::vector<DirectoryEntry>{{0, 0, longest + u"n", 0}}), base::FormatError);
    // An empty name is refused because it would read back as the end of the list.
    EXPECT_THROW(package::serializeDirectory(std::vector<DirectoryEntry>{{0, 0, u"", 0}}), base::FormatError);
    // 152 entries are one more than there are slots.
    EXPECT_THROW(package::serializeDirectory(std::vector<DirectoryEntry>(152, DirectoryEntry{0, 0, u"a\\b", 0})),
                 base::FormatError);
}

}  // namespace
