#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/error.h"
#include "base/le.h"
#include "temp_dir.h"
#include "tools/pqpack/library_builder.h"
#include "tools/pqpack/picture_file.h"
#include "tools/pqpack/text_file.h"

namespace {

using resdata::Picture;

constexpr std::size_t kPeOffset = 0x80;

// Just enough of a PE file for the builder's checks: MZ, the PE signature and
// the characteristics word.
std::vector<std::byte> fakeDll(std::uint16_t characteristics = 0x2102) {
    std::vector<std::byte> image(1024, std::byte{0xCC});
    image[0] = std::byte{'M'}, image[1] = std::byte{'Z'};
    base::writeU32(image, 0x3C, kPeOffset);
    image[kPeOffset] = std::byte{'P'}, image[kPeOffset + 1] = std::byte{'E'};
    image[kPeOffset + 2] = image[kPeOffset + 3] = std::byte{0};
    base::writeU16(image, kPeOffset + 22, characteristics);
    return image;
}

// A bottom-up BMP with a 40-byte info header and, up to 8 bits, a full colour table.
std::vector<std::byte> makeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits = 24) {
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t pixels = 54 + (bits <= 8 ? std::size_t{4} << bits : 0);
    const std::size_t size = pixels + stride * static_cast<std::size_t>(height < 0 ? -height : height);
    std::vector<std::byte> bmp(size, std::byte{0x7F});
    bmp[0] = std::byte{'B'}, bmp[1] = std::byte{'M'};
    base::writeU32(bmp, 2, static_cast<std::uint32_t>(size));
    base::writeU32(bmp, 6, 0);
    base::writeU32(bmp, 10, static_cast<std::uint32_t>(pixels));
    base::writeU32(bmp, 14, 40);
    base::writeI32(bmp, 18, width);
    base::writeI32(bmp, 22, height);
    base::writeU16(bmp, 26, 1);
    base::writeU16(bmp, 28, bits);
    base::writeU32(bmp, 30, 0);
    std::fill(bmp.begin() + 34, bmp.begin() + 54, std::byte{0});  // image size, resolution, colour counts
    return bmp;
}

std::vector<std::byte> bytesOf(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int v : values) bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

std::vector<std::byte> bytesOf(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

std::vector<std::byte> concat(std::vector<std::byte> a, std::span<const std::byte> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LibraryBuilder, AppendsTheBlockBehindTheImage) {
    const auto dll = fakeDll();
    const auto built = pqpack::buildResourceLibrary(dll, u"k=v", {Picture{u"setup2.bmp", makeBmp(64, 64)}});
    ASSERT_GT(built.size(), dll.size());
    EXPECT_TRUE(std::equal(dll.begin(), dll.end(), built.begin())) << "the image is kept byte for byte";
    const auto contents = resdata::parseTrailingBlock(built);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->text, u"k=v");
    ASSERT_EQ(contents->pictures.size(), 1u);
    EXPECT_EQ(contents->pictures[0].bytes, makeBmp(64, 64));
}

TEST(LibraryBuilder, ReplacesABlockTheLibraryAlreadyCarries) {
    const auto dll = fakeDll();
    const auto first = pqpack::buildResourceLibrary(dll, u"old text that is longer", {Picture{u"a.bmp", makeBmp(2, 2)}});
    const auto second = pqpack::buildResourceLibrary(first, u"new", {});
    EXPECT_EQ(second, concat(dll, resdata::serialize({u"new", {}})));
    EXPECT_EQ(pqpack::buildResourceLibrary(second, u"new", {}), second) << "building again changes nothing";
}

TEST(LibraryBuilder, RefusesWhatIsNoDll) {
    std::vector<std::byte> badPeOffset = fakeDll();
    base::writeU32(badPeOffset, 0x3C, 0xFFFFFFF0);
    std::vector<std::byte> noSignature = fakeDll();
    noSignature[kPeOffset + 1] = std::byte{'X'};
    std::vector<std::byte> damagedBlock = pqpack::buildResourceLibrary(fakeDll(), u"text", {});
    std::vector<std::byte> noMz = fakeDll();
    noMz[0] = std::byte{'Z'};
    base::writeU32(damagedBlock, fakeDll().size(), 0x100000);  // the text count of the old block

    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    const std::vector<Case> cases{{"empty", {}},
                                  {"too short", bytesOf("MZ")},
                                  {"no MZ", noMz},
                                  {"PE offset past the end", badPeOffset},
                                  {"no PE signature", noSignature},
                                  {"a program", fakeDll(0x0102)},
                                  {"damaged old block", damagedBlock}};
    for (const Case& c : cases)
        EXPECT_THROW(pqpack::buildResourceLibrary(c.bytes, u"", {}), base::FormatError) << c.what;
}

TEST(LibraryBuilder, RefusesPicturesThatAreNoUsableBmp) {
    using Damage = std::function<void(std::vector<std::byte>&)>;
    struct Case {
        const char* what;
        Damage damage;
    };
    const std::vector<Case> cases{
        {"no BM", [](auto& b) { b[0] = std::byte{'P'}; }},
        {"size field disagrees with the file", [](auto& b) { base::writeU32(b, 2, 99); }},
        {"file cut short", [](auto& b) { b.pop_back(), base::writeU32(b, 2, static_cast<std::uint32_t>(b.size())); }},
        {"unknown header size", [](auto& b) { base::writeU32(b, 14, 41); }},
        {"pixel offset inside the headers", [](auto& b) { base::writeU32(b, 10, 20); }},
        {"pixel offset past the end", [](auto& b) { base::writeU32(b, 10, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"zero width", [](auto& b) { base::writeI32(b, 18, 0); }},
        {"negative width", [](auto& b) { base::writeI32(b, 18, -4); }},
        {"zero height", [](auto& b) { base::writeI32(b, 22, 0); }},
        {"two planes", [](auto& b) { base::writeU16(b, 26, 2); }},
        {"odd bit depth", [](auto& b) { base::writeU16(b, 28, 7); }},
        {"width too large for the pixels", [](auto& b) { base::writeI32(b, 18, 5); }},
        {"huge height", [](auto& b) { base::writeI32(b, 22, INT32_MIN); }},
        {"only a header", [](auto& b) { b.erase(b.begin() + 20, b.end()), base::writeU32(b, 2, 20); }},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> bmp = makeBmp(4, 3);
        c.damage(bmp);
        EXPECT_THROW(pqpack::buildResourceLibrary(fakeDll(), u"", {Picture{u"bad.bmp", bmp}}), base::FormatError)
            << c.what;
    }
    // The installer draws neither compressed rows nor a picture whose colours
    // would be read from its pixels.
    std::vector<std::byte> rle = makeBmp(8, 8, 8);
    base::writeU32(rle, 30, 1);
    EXPECT_THROW(pqpack::checkBmp(rle, "rle.bmp"), base::FormatError);
    std::vector<std::byte> noColours = makeBmp(8, 8, 8);
    noColours.erase(noColours.begin() + 54, noColours.begin() + 54 + 1024);
    base::writeU32(noColours, 2, static_cast<std::uint32_t>(noColours.size()));
    base::writeU32(noColours, 10, 54);
    EXPECT_THROW(pqpack::checkBmp(noColours, "no-colours.bmp"), base::FormatError);
}

TEST(LibraryBuilder, AcceptsTheBmpShapesReadersUse) {
    struct Case {
        std::int32_t width, height;
        std::uint16_t bits;
    };
    for (const Case& c : {Case{165, 300, 24}, Case{64, 64, 24}, Case{3, -5, 24}, Case{1, 1, 1}, Case{7, 2, 4},
                          Case{5, 5, 8}, Case{3, 3, 16}, Case{2, 9, 32}}) {
        const auto bmp = makeBmp(c.width, c.height, c.bits);
        const pqpack::BmpShape shape = pqpack::checkBmp(bmp, "ok.bmp");
        EXPECT_EQ(shape.width, c.width);
        EXPECT_EQ(shape.height, c.height);
        EXPECT_EQ(shape.bitsPerPixel, c.bits);
    }
}

TEST(LibraryBuilder, RefusesPictureNamesThatDifferOnlyInCase) {
    EXPECT_THROW(pqpack::buildResourceLibrary(
                     fakeDll(), u"", {Picture{u"setup1.bmp", makeBmp(1, 1)}, Picture{u"SETUP1.BMP", makeBmp(1, 1)}}),
                 base::FormatError);
    EXPECT_NO_THROW(pqpack::buildResourceLibrary(
        fakeDll(), u"", {Picture{u"setup1.bmp", makeBmp(1, 1)}, Picture{u"setup2.bmp", makeBmp(1, 1)}}));
}

TEST(TextFile, DecodesUtf8AndMarkedUtf16) {
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
        std::u16string text;
    };
    const std::u16string expected = u"a=\u00e9\r\n\U0001F600";
    const std::vector<Case> cases{
        {"UTF-8", bytesOf("a=\xC3\xA9\r\n\xF0\x9F\x98\x80"), expected},
        {"UTF-8 with mark", bytesOf("\xEF\xBB\xBF" "a=\xC3\xA9\r\n\xF0\x9F\x98\x80"), expected},
        {"UTF-16LE", bytesOf({0xFF, 0xFE, 'a', 0, '=', 0, 0xE9, 0, '\r', 0, '\n', 0, 0x3D, 0xD8, 0x00, 0xDE}), expected},
        {"UTF-16BE", bytesOf({0xFE, 0xFF, 0, 'a', 0, '=', 0, 0xE9, 0, '\r', 0, '\n', 0xD8, 0x3D, 0xDE, 0x00}), expected},
        {"empty", {}, u""},
        {"only a mark", bytesOf("\xEF\xBB\xBF"), u""},
    };
    for (const Case& c : cases) EXPECT_EQ(pqpack::decodeTextFile(c.bytes), c.text) << c.what;
}

TEST(TextFile, RefusesUndecodableText) {
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    const std::vector<Case> cases{
        {"Latin-1", bytesOf("caf\xE9")},
        {"UTF-8 cut short", bytesOf("ab\xE2\x82")},
        {"UTF-16LE without mark", bytesOf({'a', 0, '=', 0, 'b', 0})},
        {"UTF-16 odd length", bytesOf({0xFF, 0xFE, 'a', 0, 'b'})},
        {"NUL in UTF-16", bytesOf({0xFF, 0xFE, 'a', 0, 0, 0})},
    };
    for (const Case& c : cases) EXPECT_THROW(pqpack::decodeTextFile(c.bytes), base::FormatError) << c.what;
}

TEST(LibraryBuilder, BuildsFromFilesAndNamesPicturesByFileName) {
    const TempDir dir;
    writeBytes(dir / "TalvoRes.dll", pqpack::buildResourceLibrary(fakeDll(), u"old", {}));
    writeBytes(dir / "texts.txt", bytesOf("\xEF\xBB\xBF" "name=Suite\r\n"));
    writeBytes(dir / "Setup1.bmp", makeBmp(165, 300));
    writeBytes(dir / "broken.bmp", bytesOf("BMnot really"));
    pqpack::LibraryRequest request{dir / "TalvoRes.dll", dir / "texts.txt", {dir / "Setup1.bmp"}, dir / "TalvoRes.dll"};
    pqpack::buildResourceLibraryFile(request);
    const auto contents = resdata::parseTrailingBlock(readBytes(dir / "TalvoRes.dll"));
    ASSERT_TRUE(contents);
    EXPECT_EQ(*contents, (resdata::Contents{u"name=Suite\r\n", {Picture{u"Setup1.bmp", makeBmp(165, 300)}}}));
    EXPECT_EQ(resdata::withoutTrailingBlock(readBytes(dir / "TalvoRes.dll")).size(), fakeDll().size());

    request.pictures = {dir / "broken.bmp"};
    request.out = dir / "other.dll";
    try {
        pqpack::buildResourceLibraryFile(request);
        ADD_FAILURE() << "a broken picture was accepted";
    } catch (const base::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("broken.bmp"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "other.dll"));
}

}  // namespace
