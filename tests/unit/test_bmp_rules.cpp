#include <gtest/gtest.h>

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "ResUtils/bmp_rules.h"

namespace {

struct Bmp {
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t tableBytes = 0;  // masks and colours written between header and pixels
    std::int64_t pixelBytes = -1;   // -1: exactly what the rows need
    std::int64_t pixelOffset = -1;  // -1: right after the table
};

void put(std::vector<std::byte>& out, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[at + i] = std::byte(value >> (8 * i) & 0xFF);
}

std::vector<std::byte> make(const Bmp& b) {
    const auto pixels =
        static_cast<std::uint32_t>(b.pixelOffset < 0 ? 14 + b.headerSize + b.tableBytes : b.pixelOffset);
    const std::int64_t rows = b.height < 0 ? -std::int64_t{b.height} : b.height;
    const std::int64_t need = (std::int64_t{b.width} * b.bits + 31) / 32 * 4 * rows;
    const auto size = static_cast<std::size_t>(pixels + (b.pixelBytes < 0 ? need : b.pixelBytes));
    std::vector<std::byte> out(std::max<std::size_t>(size, 14 + 40));
    out[0] = std::byte{'B'};
    out[1] = std::byte{'M'};
    put(out, 2, static_cast<std::uint32_t>(size), 4);
    put(out, 10, pixels, 4);
    put(out, 14, b.headerSize, 4);
    put(out, 18, static_cast<std::uint32_t>(b.width), 4);
    put(out, 22, static_cast<std::uint32_t>(b.height), 4);
    put(out, 26, 1, 2);
    put(out, 28, b.bits, 2);
    put(out, 30, b.compression, 4);
    put(out, 46, b.coloursUsed, 4);
    return out;
}

TEST(BmpRules, WholeFilesPass) {
    EXPECT_TRUE(restext::IsCompleteBmp(make({})));
    EXPECT_TRUE(restext::IsCompleteBmp(make({.height = -2})));  // top-down rows
    EXPECT_TRUE(restext::IsCompleteBmp(make({.bits = 8, .tableBytes = 256 * 4})));
    EXPECT_TRUE(restext::IsCompleteBmp(make({.bits = 4, .coloursUsed = 3, .tableBytes = 3 * 4})));
    EXPECT_TRUE(restext::IsCompleteBmp(make({.bits = 32, .compression = 3, .tableBytes = 12})));
    EXPECT_TRUE(restext::IsCompleteBmp(make({.width = 165, .height = 300})));
}

TEST(BmpRules, AnythingThatWouldBeReadPastTheBytesFails) {
    struct Case {
        const char* what;
        Bmp bmp;
    };
    for (const Case& c : {
             Case{"pixel rows cut short", {.pixelBytes = 15}},
             Case{"width times bits overflows 32 bits", {.width = 0x7FFFFFFF, .bits = 32, .pixelBytes = 64}},
             Case{"smallest height", {.height = INT32_MIN, .pixelBytes = 64}},
             Case{"colour table under the pixel offset", {.bits = 8}},
             Case{"more colours than the bits allow", {.bits = 1, .coloursUsed = 3, .tableBytes = 12}},
             Case{"bit masks missing", {.bits = 32, .compression = 3}},
             Case{"larger header than the pixel offset leaves", {.headerSize = 124, .pixelOffset = 54}},
             Case{"run-length coded", {.bits = 8, .compression = 1, .tableBytes = 1024}},
             Case{"unknown bit count", {.bits = 7}},
             Case{"no width", {.width = 0}},
             Case{"no height", {.height = 0}},
         })
        EXPECT_FALSE(restext::IsCompleteBmp(make(c.bmp))) << c.what;
    std::vector<std::byte> notBmp = make({});
    notBmp[0] = std::byte{'X'};
    EXPECT_FALSE(restext::IsCompleteBmp(notBmp));
    const std::vector<std::byte> whole = make({});
    EXPECT_FALSE(restext::IsCompleteBmp(std::span(whole).first(40)));
}

}  // namespace
