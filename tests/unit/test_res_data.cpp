/*
 * Checks the resdata block format. serialize writes the text, then a picture count, then each
 * picture's name and bytes, then a footer holding the block size, a version and a magic. parse
 * reads a block back. blockSizeFromFooter, parseTrailingBlock and withoutTrailingBlock look for a
 * block only at the very end of a larger file. Most tests damage a serialized block and expect
 * base::FormatError, by truncation, altered counts, random bytes or padding. They run parse on an
 * exact-size heap copy so that AddressSanitizer flags any read past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "base/error.h"
#include "base/le.h"
#include "sample/TalvoRes/res_data.h"

namespace {

using resdata::Contents;
using resdata::Picture;

std::vector<std::byte> bytesOf(std::string_view text) {
    // No terminator is copied. Used with an explicit length, this lets the second picture carry an
    // embedded zero byte.
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

Contents sampleContents() {
    // The text mixes CRLF, LF and lone CR breaks with a non-ASCII letter and a surrogate pair. The
    // pictures include an embedded zero and an empty byte list.
    return {u" setup_Key=Gr\u00fc\u00dfe \U0001F600\r\n\r\n#setup_Caption=x\n[setup]\rinitpwd=1",
            {Picture{u"setup1.bmp", bytesOf("BM first picture")}, Picture{u"Setup2.BMP", bytesOf(std::string_view("BM\0second", 9))},
             Picture{u"empty.bmp", {}}}};
}

// A copy on the heap of exactly the span's size, so that a read past its end
// is caught by AddressSanitizer.
Contents parseExactCopy(std::span<const std::byte> bytes) {
    // unique_ptr to an array frees the copy with delete[], even when parse throws.
    const std::unique_ptr<std::byte[]> copy(new std::byte[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return resdata::parse({copy.get(), bytes.size()});
}

TEST(ResData, RoundTripsTextAndPictures) {
    // The empty Contents and the text-only one cover a block with zero pictures.
    for (const Contents& contents : {sampleContents(), Contents{}, Contents{u"only text", {}}}) {
        const std::vector<std::byte> block = resdata::serialize(contents);
        EXPECT_EQ(resdata::parse(block), contents);
        EXPECT_EQ(resdata::blockSizeFromFooter(block), block.size());
    }
}

TEST(ResData, LayoutIsLittleEndianWithTheFooterLast) {
    const std::vector<std::byte> block = resdata::serialize({u"A\u0102", {Picture{u"p", bytesOf("xy")}}});
    // Every count is a little-endian 32-bit value. Text and names are counted in UTF-16 units,
    // picture data in bytes. The footer's 40 is the whole block's size, its own 16 bytes included,
    // followed by version 1 and the eight-byte magic.
    const std::vector<std::uint8_t> expected{
        2, 0, 0, 0, 'A', 0, 0x02, 0x01,          // text
        1, 0, 0, 0,                              // one picture
        1, 0, 0, 0, 'p', 0, 2, 0, 0, 0, 'x', 'y', // its name and bytes
        40, 0, 0, 0, 1, 0, 0, 0, 'T', 'l', 'v', 'R', 'e', 's', 'D', '1'};
    ASSERT_EQ(block.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(block[i], std::byte{expected[i]}) << "byte " << i;
}

TEST(ResData, FooterIsFoundOnlyAtTheVeryEnd) {
    std::vector<std::byte> file = bytesOf("MZ image bytes");
    // Plain image bytes yield nullopt rather than an exception.
    EXPECT_EQ(resdata::blockSizeFromFooter(file), std::nullopt);
    EXPECT_EQ(resdata::parseTrailingBlock(file), std::nullopt);
    const auto block = resdata::serialize(sampleContents());
    file.insert(file.end(), block.begin(), block.end());
    EXPECT_EQ(resdata::parseTrailingBlock(file), sampleContents());
    // withoutTrailingBlock drops exactly the appended block.
    EXPECT_EQ(resdata::withoutTrailingBlock(file).size(), file.size() - block.size());
    file.push_back(std::byte{0});
    EXPECT_EQ(resdata::parseTrailingBlock(file), std::nullopt) << "a byte after the footer hides the block";
    // When no block is found, the whole file is kept.
    EXPECT_EQ(resdata::withoutTrailingBlock(file).size(), file.size());
}

TEST(ResData, FooterWithMagicButBadFieldsIsRefused) {
    struct Case {
        const char* what;
        std::uint32_t size, version;
    };
    // 23 is one below the smallest block: an empty Contents serializes to 4 + 4 + 16 = 24 bytes.
    const std::vector<Case> cases{{"unknown version", 0, 2}, {"size below the smallest block", 23, 1}};
    for (const Case& c : cases) {
        std::vector<std::byte> block = resdata::serialize({});
        const std::size_t footer = block.size() - resdata::kFooterSize;
        // A zero size keeps the serialized size, so that case differs only in its version.
        if (c.size) base::writeU32(block, footer + resdata::footer_field::kBlockSize, c.size);
        base::writeU32(block, footer + resdata::footer_field::kVersion, c.version);
        EXPECT_THROW(resdata::blockSizeFromFooter(block), base::FormatError) << c.what;
    }
    std::vector<std::byte> tooBig = resdata::serialize({});
    // The size field is the footer's first four bytes. 1000 exceeds this 24-byte file.
    base::writeU32(tooBig, tooBig.size() - resdata::kFooterSize, 1000);
    // A matching magic with an impossible size throws instead of returning nullopt.
    EXPECT_THROW(resdata::parseTrailingBlock(tooBig), base::FormatError) << "block larger than the file";
    EXPECT_THROW(resdata::withoutTrailingBlock(tooBig), base::FormatError);
}

TEST(ResData, EveryTruncationIsRefusedWithoutReadingOutside) {
    const auto block = resdata::serialize(sampleContents());
    // Each prefix loses the footer and each suffix loses the start, so every one must be refused.
    for (std::size_t keep = 0; keep < block.size(); ++keep) {
        const std::span<const std::byte> head(block.data(), keep);
        EXPECT_THROW(parseExactCopy(head), base::FormatError) << "first " << keep << " bytes";
        EXPECT_THROW(parseExactCopy(std::span(block).subspan(block.size() - keep)), base::FormatError)
            << "last " << keep << " bytes";
    }
}

TEST(ResData, DamagedCountsAreRefusedWithoutReadingOutside) {
    const auto good = resdata::serialize(sampleContents());
    // The offsets of the four count fields the sample's first picture depends on.
    const std::size_t textCount = 0;
    // The offsets follow the layout. The text count is at 0, and the picture count comes after the
    // text's units. The first name's count is four bytes later, and the byte count follows the
    // name's units.
    const std::size_t textUnits = base::readU32(good, textCount);
    const std::size_t pictureCount = 4 + 2 * textUnits;
    const std::size_t nameCount = pictureCount + 4;
    const std::size_t byteCount = nameCount + 4 + 2 * base::readU32(good, nameCount);
    for (std::size_t field : {textCount, pictureCount, nameCount, byteCount}) {
        // The values are zero, one, the largest signed and unsigned 32-bit numbers, and the
        // block's own size.
        for (std::uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<std::uint32_t>(good.size())}) {
            std::vector<std::byte> damaged = good;
            // When the field already holds the value, the block is unchanged and still valid, so
            // that combination is skipped.
            if (base::readU32(damaged, field) == value) continue;
            base::writeU32(damaged, field, value);
            EXPECT_THROW(parseExactCopy(damaged), base::FormatError) << "field at " << field << " = " << value;
        }
    }
}

TEST(ResData, RandomDamageNeverReadsOutside) {
    const auto good = resdata::serialize(sampleContents());
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::byte> damaged = good;
        // Each round changes one to four bytes.
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) damaged[position(random)] = static_cast<std::byte>(value(random));
        // A thrown FormatError is accepted. The test fails only if AddressSanitizer reports a read
        // outside the copy, or if another exception escapes.
        try {
            parseExactCopy(damaged);  // a change inside text or picture bytes is still a valid block
        } catch (const base::FormatError&) {
        }
    }
}

TEST(ResData, UnexplainedBytesAndBadNamesAreRefused) {
    std::vector<std::byte> padded = resdata::serialize({u"t", {}});
    padded.insert(padded.end() - resdata::kFooterSize, std::byte{0});
    // After one zero byte is inserted before the footer, the size field is corrected, so that byte
    // is the only fault.
    base::writeU32(padded, padded.size() - resdata::kFooterSize, static_cast<std::uint32_t>(padded.size()));
    EXPECT_THROW(resdata::parse(padded), base::FormatError) << "a byte between the pictures and the footer";

    // An empty picture name is refused, and a name may have kMaxNameUnits units at most.
    EXPECT_THROW(resdata::serialize({u"", {Picture{u"", {}}}}), base::FormatError);
    EXPECT_THROW(resdata::serialize({u"", {Picture{std::u16string(resdata::kMaxNameUnits + 1, u'n'), {}}}}),
                 base::FormatError);
    EXPECT_NO_THROW(resdata::serialize({u"", {Picture{std::u16string(resdata::kMaxNameUnits, u'n'), {}}}}));

    std::vector<std::byte> unnamed = resdata::serialize({u"", {Picture{u"p", {}}}});
    // The text is empty, so the name count sits at byte 8 and its single unit at bytes 12 and 13.
    // Removing that unit and fixing the size leaves an empty name as the only fault.
    base::writeU32(unnamed, 8, 0);  // the name's count: the name becomes empty
    unnamed.erase(unnamed.begin() + 12, unnamed.begin() + 14);
    base::writeU32(unnamed, unnamed.size() - resdata::kFooterSize, static_cast<std::uint32_t>(unnamed.size()));
    EXPECT_THROW(resdata::parse(unnamed), base::FormatError);
}

}  // namespace
