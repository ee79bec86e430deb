#include <gtest/gtest.h>

#include <functional>

#include "base/le.h"
#include "package/payload_directory.h"
#include "tools/pqpack/verify.h"

namespace {

using package::DirectoryEntry;
using package::kDirectoryEntrySize;

constexpr std::uint64_t kFilesSize = 100;  // bytes before the directory

package::PayloadDirectoryBytes soundDirectory() {
    return package::serializeDirectory(
        std::vector<DirectoryEntry>{{0, 10, u"license", 0}, {10, 90, u"$setupdir\\a.exe", 4}, {100, 0, u"a\\empty", 0}});
}

TEST(VerifyChecks, ASoundDirectoryHasNoProblems) {
    EXPECT_TRUE(pqpack::directoryProblems(soundDirectory(), kFilesSize).empty());
}

TEST(VerifyChecks, DirectoryFaultsAreFound) {
    struct Case {
        const char* what;
        std::function<void(package::PayloadDirectoryBytes&)> damage;
        const char* expected;
    };
    const Case cases[] = {
        {"data past the files", [](auto& d) { base::writeI32(d, kDirectoryEntrySize + 4, 91); },
         "entry 1 '$setupdir\\a.exe': its data (bytes 10..101) is not inside the 100 bytes"},
        {"negative offset", [](auto& d) { base::writeI32(d, 0, -1); }, "entry 0 'license': its data (bytes -1..9)"},
        {"negative size", [](auto& d) { base::writeI32(d, 4, -5); }, "entry 0 'license'"},
        {"offset wraps the 32-bit sum", [](auto& d) { base::writeI32(d, 0, 0x7FFFFFFF); }, "entry 0 'license'"},
        {"flags byte after the last entry", [](auto& d) { d[3 * kDirectoryEntrySize + 134] = std::byte{4}; },
         "directory slot 3 follows the last entry (3 in use)"},
        {"garbage in the last slot", [](auto& d) { d[d.size() - 1] = std::byte{1}; }, "directory slot 150"},
        {"a later entry behind an empty name",
         [](auto& d) {
             base::writeU16(d, 2 * kDirectoryEntrySize + 8, 0);  // ends the list at entry 2
         },
         "directory slot 2 follows the last entry (2 in use)"},
        {"name running into the flags byte",
         [](auto& d) {
             for (std::size_t unit = 0; unit < 63; ++unit) base::writeU16(d, kDirectoryEntrySize + 8 + 2 * unit, u'n');
         },
         "entry 1 'nnn"},
    };
    for (const Case& c : cases) {
        package::PayloadDirectoryBytes directory = soundDirectory();
        c.damage(directory);
        const auto problems = pqpack::directoryProblems(directory, kFilesSize);
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_NE(problems.front().find(c.expected), std::string::npos) << c.what << ": " << problems.front();
    }
}

TEST(VerifyChecks, TrailerPartsMustLieInsideTheFile) {
    package::PackageTrailer trailer;
    trailer.payloadOffset = 100;
    trailer.payloadSize = 500;
    trailer.unpackedSize = 46810;
    trailer.libraryOffset = 600;
    trailer.librarySize = 30;
    trailer.licenseOffset = 630;
    trailer.licenseSize = 20;
    EXPECT_TRUE(pqpack::trailerProblems(trailer, 650).empty());

    const auto shortFile = pqpack::trailerProblems(trailer, 640);
    ASSERT_EQ(shortFile.size(), 1u);
    EXPECT_NE(shortFile[0].find("license (bytes 630..650) runs past the end"), std::string::npos) << shortFile[0];

    trailer.unpackedSize = 46809;
    trailer.payloadSize = 12;
    const auto small = pqpack::trailerProblems(trailer, 650);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_NE(small[0].find("shorter than its 13-byte header"), std::string::npos) << small[0];
    EXPECT_NE(small[1].find("too small for the 46810-byte directory"), std::string::npos) << small[1];
}

}  // namespace
