/*
 * Checks the package trailer. serializeTrailer and parseTrailer must round-trip every field.
 * findTrailer locates a trailer carrying the exact magic text within a short search distance from
 * the file's end. In a signed PE image, it searches from the certificate table instead. findIn
 * writes bytes to setup.exe in the temp dir and searches that file. readLicense and readLibrary
 * read the parts the trailer points at, but they differ on ranges that pass the end of the file.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/le.h"
#include "package/trailer.h"
#include "package_builder.h"
#include "temp_dir.h"

namespace {

using package::findTrailer;
using package::kTrailerSize;

std::optional<package::FoundTrailer> findIn(const TempDir& dir, std::span<const std::byte> bytes) {
    writeBytes(dir / "setup.exe", bytes);
    return findTrailer(base::File::openForRead(dir / "setup.exe"));
}

TEST(Trailer, RoundTripsEveryField) {
    package::PackageTrailer t = trailerWithMagic(package::kPackageMagic);
    t.payloadOffset = 1;
    // parseTrailer returns a negative size and the largest 32-bit value unchanged.
    t.payloadSize = -2;
    t.unpackedSize = 0x7FFFFFFF;
    t.licenseOffset = 4;
    t.licenseSize = 5;
    t.libraryOffset = 6;
    t.librarySize = 7;
    const auto bytes = package::serializeTrailer(t);
    // Byte 0 is payloadOffset's low byte. The magic's first UTF-16 unit, 'v', starts at byte 28.
    EXPECT_EQ(bytes[0], std::byte{1});
    EXPECT_EQ(bytes[28], std::byte{'v'});
    EXPECT_EQ(bytes[29], std::byte{0});
    const package::PackageTrailer back = package::parseTrailer(bytes);
    EXPECT_EQ(back.payloadSize, -2);
    EXPECT_EQ(back.unpackedSize, 0x7FFFFFFF);
    EXPECT_EQ(back.librarySize, 7);
    EXPECT_TRUE(back.hasPackageMagic());
}

TEST(Trailer, FoundWithUpTo10000TrailingBytesOnly) {
    const TempDir dir;
    const TestPackage pkg = makePackage("license", "library");
    struct Case {
        std::size_t trailing;
        bool found;
    };
    // Up to 10000 bytes after the trailer are searched, and one byte more hides it.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{9999, true}, Case{10000, true}, Case{10001, false}}) {
        std::vector<std::byte> bytes = pkg.bytes;
        bytes.resize(bytes.size() + c.trailing, std::byte{0x55});
        const auto found = findIn(dir, bytes);
        ASSERT_EQ(found.has_value(), c.found) << c.trailing << " trailing bytes";
        if (found) {
            // The reported offset is where the trailer begins, kTrailerSize bytes before the
            // package's end.
            EXPECT_EQ(found->offset, pkg.bytes.size() - kTrailerSize);
            EXPECT_EQ(found->trailer.licenseSize, 7);
        }
    }
}

TEST(Trailer, MagicMustMatchExactlyAsText) {
    const TempDir dir;
    struct Case {
        std::u16string magic;
        bool matches;
    };
    // The magic is compared as text up to its first zero unit.
    for (const Case& c : {Case{u"varnoxle", true}, Case{u"Varnoxle", false}, Case{u"VARNOXLE", false},
                          Case{u"varnoxl", false}, Case{u"", false}}) {
        std::vector<std::byte> bytes = bytesOf("image");
        append(bytes, package::serializeTrailer(trailerWithMagic(c.magic)));
        // A difference in case and a shorter prefix both fail, as does an empty magic.
        EXPECT_EQ(findIn(dir, bytes).has_value(), c.matches) << std::string(c.magic.begin(), c.magic.end());
    }
}

TEST(Trailer, NearestToTheEndWins) {
    const TempDir dir;
    TestPackage pkg = makePackage("first", "");
    package::PackageTrailer second = trailerWithMagic(package::kPackageMagic);
    second.licenseSize = 42;
    append(pkg.bytes, bytesOf("gap"));
    // A second trailer placed after a gap is nearer the end and wins.
    append(pkg.bytes, package::serializeTrailer(second));
    const auto found = findIn(dir, pkg.bytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->trailer.licenseSize, 42);
}

TEST(Trailer, TooShortFileHasNoTrailer) {
    const TempDir dir;
    // Files shorter than a trailer, the empty file included, give no result rather than an error.
    EXPECT_FALSE(findIn(dir, bytesOf("short")));
    EXPECT_FALSE(findIn(dir, {}));
}

TEST(Trailer, LicenseAndLibraryParts) {
    const TempDir dir;
    const TestPackage pkg = makePackage("license text", "LIBRARY");
    writeBytes(dir / "setup.exe", pkg.bytes);
    const base::File file = base::File::openForRead(dir / "setup.exe");
    EXPECT_EQ(package::readLicense(file, pkg.trailer), "license text");
    EXPECT_EQ(package::readLibrary(file, pkg.trailer), bytesOf("LIBRARY"));

    const TestPackage empty = makePackage("", "");
    // The zero ranges of an empty trailer give empty results, even against a non-empty file.
    EXPECT_EQ(package::readLicense(file, empty.trailer), "");
    EXPECT_TRUE(package::readLibrary(file, empty.trailer).empty());
}

TEST(Trailer, LicenseCutShortKeepsTheBytesThatExist) {
    const TempDir dir;
    writeBytes(dir / "setup.exe", bytesOf("0123456789"));
    const base::File file = base::File::openForRead(dir / "setup.exe");
    package::PackageTrailer t;
    t.licenseOffset = 6;
    t.licenseSize = 100;
    // readLicense clips to the file: offset 6 with size 100 gives the four bytes from 6 to 9, and
    // an offset past the end gives nothing.
    EXPECT_EQ(package::readLicense(file, t), "6789");
    t.licenseOffset = 50;
    EXPECT_EQ(package::readLicense(file, t), "");
}

TEST(Trailer, LibraryPastTheEndIsAnError) {
    const TempDir dir;
    writeBytes(dir / "setup.exe", bytesOf("0123456789"));
    const base::File file = base::File::openForRead(dir / "setup.exe");
    package::PackageTrailer t;
    t.libraryOffset = 6;
    t.librarySize = 5;
    // readLibrary throws when the range passes the end or starts below zero. Offset 6 with size 4
    // ends exactly at the file's end and succeeds.
    EXPECT_THROW(package::readLibrary(file, t), base::FormatError);
    t.libraryOffset = -1;
    t.librarySize = 2;
    EXPECT_THROW(package::readLibrary(file, t), base::FormatError);
    t.libraryOffset = 6;
    t.librarySize = 4;
    EXPECT_EQ(package::readLibrary(file, t), bytesOf("6789"));
}

}  // namespace

namespace {

// The headers of a PE32 image, just enough to carry a certificate directory.
std::vector<std::byte> minimalPeImage() {
    std::vector<std::byte> image(0x200);
    image[0] = std::byte{'M'};
    image[1] = std::byte{'Z'};
    // The PE header offset at 0x3C points to 0x80. The signature is followed by the 20-byte file
    // header and the PE32 optional header magic 0x10B, stored low byte first.
    base::writeU32(image, 0x3C, 0x80);
    image[0x80] = std::byte{'P'};
    image[0x81] = std::byte{'E'};
    const std::size_t optionalHeader = 0x80 + 4 + 20;
    image[optionalHeader] = std::byte{0x0B};
    image[optionalHeader + 1] = std::byte{0x01};
    // Byte 92 of a PE32 optional header is the count of data directories, set here to 16.
    base::writeU32(image, optionalHeader + 92, 16);
    return image;
}

void pointCertificateTable(std::vector<std::byte>& image, std::size_t offset, std::size_t size) {
    // The certificate table is data directory 4. The directories start 96 bytes into a PE32
    // optional header, with eight bytes per entry.
    const std::size_t entry = 0x80 + 4 + 20 + 96 + 4 * 8;
    base::writeU32(image, entry, static_cast<std::uint32_t>(offset));
    base::writeU32(image, entry + 4, static_cast<std::uint32_t>(size));
}

TEST(Trailer, SignedFileIsSearchedFromItsCertificateTable) {
    const TempDir dir;
    std::vector<std::byte> bytes = minimalPeImage();
    append(bytes, package::serializeTrailer(trailerWithMagic(package::kPackageMagic)));
    bytes.resize((bytes.size() + 7) / 8 * 8);  // signing tools align the table
    const std::size_t tableOffset = bytes.size();
    const std::size_t tableSize = 12000;
    // 12000 bytes of table exceed the 10000-byte tail search, so only the certificate directory
    // can lead to the trailer.
    bytes.resize(bytes.size() + tableSize, std::byte{0x30});

    // Without the directory, the trailer is too far from the end to be found.
    EXPECT_FALSE(findIn(dir, bytes)) << "no certificate directory yet";
    pointCertificateTable(bytes, tableOffset, tableSize);
    const auto found = findIn(dir, bytes);
    ASSERT_TRUE(found);
    // The trailer starts right after the 0x200-byte image.
    EXPECT_EQ(found->offset, 0x200u);

    // A directory that does not end at the end of the file is not a signature.
    pointCertificateTable(bytes, tableOffset, tableSize - 8);
    EXPECT_FALSE(findIn(dir, bytes));
}

}  // namespace
