/*
 * Checks that decodePayload unpacks an LZMA stream embedded in an installer-shaped file into a
 * payload file. Each test follows the same steps. It builds bytes with sampleData and encodes them
 * with encodeBuffer. It wraps the stream between an image prefix and a tail with writeInstaller.
 * It then calls decode, which writes the result to pqinst.tmp in the temp dir and reads it back.
 * The cases cover streams with and without an end marker, declared sizes larger or smaller than
 * the data, broken streams, foreign properties, ranges outside the file, and matches farther back
 * than the header's dictionary size.
 */
#include <gtest/gtest.h>

#include "base/le.h"
#include "package/lzma_decode.h"
#include "package/lzma_encode.h"
#include "package_builder.h"
#include "temp_dir.h"

namespace {

using package::decodePayload;
using package::EncodeOptions;
using package::kLzmaHeaderSize;

// Noise that does not compress, with a block repeated far back so that the
// stream has long-distance matches.
std::vector<std::byte> sampleData(std::size_t size, std::size_t repeatDistance = 0) {
    std::vector<std::byte> data(size);
    std::uint32_t state = 12345;
    for (auto& b : data) {
        // This is a linear congruential step. Only the top byte of each state is kept because its
        // high bits vary far more than its low ones, so an LZMA encoder cannot shrink the result.
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::byte>(state >> 24);
    }
    // Copying forward from i - repeatDistance makes the first repeatDistance bytes recur over and
    // over to the end. For example, size 300000 and distance 70000 force matches exactly 70000
    // bytes back.
    if (repeatDistance != 0)
        for (std::size_t i = repeatDistance; i < size; ++i) data[i] = data[i - repeatDistance];
    return data;
}

// Records where the encoded stream sits: the file, and the range (offset, stream size, unpacked
// size) handed to decodePayload.
struct Installer {
    std::filesystem::path path;
    package::PayloadRange range;
};

// An installer-shaped file: some image bytes, then the stream, then `tail`.
Installer writeInstaller(const TempDir& dir, std::span<const std::byte> stream, std::int64_t unpackedSize,
                         std::size_t tail = 16) {
    std::vector<std::byte> bytes = bytesOf("image bytes before the payload");
    // The stream begins right after the prefix, so its offset is the prefix length.
    const auto offset = static_cast<std::int64_t>(bytes.size());
    append(bytes, stream);
    // The tail lets a range end before the file does. With tail 0, the stream ends exactly at the
    // file's end.
    bytes.resize(bytes.size() + tail, std::byte{0xEE});
    writeBytes(dir / "setup.exe", bytes);
    return {dir / "setup.exe", {offset, static_cast<std::int64_t>(stream.size()), unpackedSize}};
}

struct Decoded {
    package::DecodeOutcome outcome;
    std::vector<std::byte> payload;
};

Decoded decode(const TempDir& dir, const Installer& installer) {
    Decoded result;
    {
        const base::File input = base::File::openForRead(installer.path);
        base::File output = base::File::createAlways(dir / "pqinst.tmp");
        result.outcome = decodePayload(input, installer.range, output);
    }
    result.payload = readBytes(dir / "pqinst.tmp");
    return result;
}

TEST(LzmaDecode, WithAndWithoutEndMarker) {
    const TempDir dir;
    const auto data = sampleData(300000, 70000);
    // Both stream forms must decode to the same data.
    for (const bool endMarker : {false, true}) {
        EncodeOptions options;
        options.endMarker = endMarker;
        const auto stream = package::encodeBuffer(data, options);
        // The header's first byte is the package properties byte, and its unpacked-size field
        // carries data.size().
        EXPECT_EQ(stream[0], std::byte{package::kPropertiesByte});
        EXPECT_EQ(base::readU64(stream, package::kLzmaHeaderUnpackedSize), data.size());
        const Decoded d = decode(dir, writeInstaller(dir, stream, static_cast<std::int64_t>(data.size())));
        EXPECT_TRUE(d.outcome.ok) << d.outcome.reason;
        EXPECT_EQ(d.payload, data) << "end marker " << endMarker;
    }
}

TEST(LzmaDecode, EarlyEndMarkerIsSuccessAndTheRestIsZeros) {
    const TempDir dir;
    const auto data = sampleData(5000);
    EncodeOptions options;
    options.endMarker = true;
    // The range claims 3005000 unpacked bytes, but the end marker comes after 5000. Success is
    // expected, with the payload padded to the claimed size by zero bytes.
    const Decoded d = decode(dir, writeInstaller(dir, package::encodeBuffer(data, options), 5000 + 3000000));
    ASSERT_TRUE(d.outcome.ok) << d.outcome.reason;
    ASSERT_EQ(d.payload.size(), 5000u + 3000000u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), d.payload.begin()));
    EXPECT_TRUE(std::all_of(d.payload.begin() + 5000, d.payload.end(), [](std::byte b) { return b == std::byte{0}; }));
}

TEST(LzmaDecode, OutputStopsWhenFull) {
    const TempDir dir;
    const auto data = sampleData(100000);
    // The declared unpacked size of 60000 is below the 100000 encoded bytes. Only the first 60000
    // are expected.
    const Decoded d = decode(dir, writeInstaller(dir, package::encodeBuffer(data), 60000));
    ASSERT_TRUE(d.outcome.ok) << d.outcome.reason;
    EXPECT_EQ(d.payload, std::vector<std::byte>(data.begin(), data.begin() + 60000));
}

TEST(LzmaDecode, BrokenStreamsFailAndLeaveAnEmptyPayloadFile) {
    const TempDir dir;
    const auto data = sampleData(200000, 1000);
    const auto good = package::encodeBuffer(data);
    struct Case {
        const char* what;
        std::vector<std::byte> stream;
    };
    auto truncated = good;
    // Cutting the stream in half leaves the decoder short of input.
    truncated.resize(good.size() / 2);
    auto damagedStart = good;
    damagedStart[kLzmaHeaderSize] = std::byte{0xFF};  // the range coder's first byte must be zero
    auto headerOnly = good;
    // This stream keeps the header but has no coded bytes at all.
    headerOnly.resize(kLzmaHeaderSize);
    for (const Case& c : {Case{"truncated", truncated}, Case{"damaged", damagedStart}, Case{"header only", headerOnly}}) {
        // An earlier, larger payload file must not survive.
        writeBytes(dir / "pqinst.tmp", sampleData(400000));
        const Decoded d = decode(dir, writeInstaller(dir, c.stream, static_cast<std::int64_t>(data.size())));
        EXPECT_FALSE(d.outcome.ok) << c.what;
        EXPECT_FALSE(d.outcome.reason.empty()) << c.what;
        // A failure must also empty pqinst.tmp, even though it held 400000 bytes beforehand.
        EXPECT_TRUE(d.payload.empty()) << c.what;
    }
}

TEST(LzmaDecode, OtherPropertiesDoNotDecodeCorrectly) {
    const TempDir dir;
    const auto data = sampleData(50000, 300);
    EncodeOptions options;
    options.literalContextBits = 3;  // the usual default, not the package's
    const Decoded d = decode(dir, writeInstaller(dir, package::encodeBuffer(data, options), 50000));
    // Only a correct round trip is excluded. The test accepts either a reported failure or wrong
    // bytes.
    EXPECT_FALSE(d.outcome.ok && d.payload == data);
}

TEST(LzmaDecode, RangeOutsideTheFileIsRefusedWithoutReading) {
    const TempDir dir;
    const auto stream = package::encodeBuffer(sampleData(1000));
    // Tail 0 puts the stream's end at the file's end, so a size one byte larger already passes it.
    Installer installer = writeInstaller(dir, stream, 1000, 0);
    struct Case {
        const char* what;
        std::int64_t offsetDelta;
        std::int64_t sizeDelta;
    };
    for (const Case& c : {Case{"one byte past the end", 0, 1}, Case{"starts past the end", 100000, 0},
                          Case{"negative offset", -1000, 0}, Case{"shorter than a header", 0, -static_cast<std::int64_t>(stream.size()) + 12}}) {
        Installer bad = installer;
        bad.range.offset += c.offsetDelta;
        bad.range.size += c.sizeDelta;
        const Decoded d = decode(dir, bad);
        EXPECT_FALSE(d.outcome.ok) << c.what;
        EXPECT_TRUE(d.payload.empty()) << c.what;
    }
}

TEST(LzmaDecode, MatchesBeyondTheHeaderDictionaryStillDecode) {
    const TempDir dir;
    // Matches reach 200000 bytes back; the header claims a 4 KiB dictionary.
    const auto data = sampleData(600000, 200000);
    EncodeOptions options;
    // A 1 MiB encoder dictionary lets the encoder emit the 200000-byte matches.
    options.dictionary = 1u << 20;
    auto stream = package::encodeBuffer(data, options);
    // The dictionary field is overwritten after encoding. Decoding is still expected to succeed,
    // so the header's 4096 does not limit how far back matches may reach.
    base::writeU32(stream, package::kLzmaHeaderDictionary, 4096);
    const Decoded d = decode(dir, writeInstaller(dir, stream, static_cast<std::int64_t>(data.size())));
    ASSERT_TRUE(d.outcome.ok) << d.outcome.reason;
    EXPECT_EQ(d.payload, data);
    // Random bytes cannot compress. A stream under half the data's size therefore shows that the
    // repeats were coded as long matches.
    EXPECT_LT(stream.size(), data.size() / 2) << "the stream must really use the long matches";
}

}  // namespace
