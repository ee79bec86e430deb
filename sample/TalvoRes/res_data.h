#pragma once
// The data block that carries the resource library's text and pictures. It is
// appended behind the library's PE image, so a packager can give a prebuilt
// library its own texts and pictures without a compiler.
//
// Layout, all integers little-endian:
//   u32 textUnits, then textUnits UTF-16LE code units of text
//   u32 pictureCount, then per picture:
//       u32 nameUnits, nameUnits UTF-16LE code units of name
//       u32 byteCount, byteCount bytes of the BMP file
//   footer (kFooterSize bytes):
//       u32 blockSize   the whole block, footer included
//       u32 version     kFormatVersion
//       8 bytes         kMagic
// The footer closes the file, so a reader finds the block from the file's end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace resdata {

inline constexpr std::array<std::byte, 8> kMagic{std::byte{'T'}, std::byte{'l'}, std::byte{'v'}, std::byte{'R'},
                                                 std::byte{'e'}, std::byte{'s'}, std::byte{'D'}, std::byte{'1'}};
inline constexpr std::uint32_t kFormatVersion = 1;

namespace footer_field {
inline constexpr std::size_t kBlockSize = 0;
inline constexpr std::size_t kVersion = 4;
inline constexpr std::size_t kMagic = 8;
}  // namespace footer_field
inline constexpr std::size_t kFooterSize = 16;

// The two counts and the footer: the block of an empty text without pictures.
inline constexpr std::size_t kSmallestBlock = 4 + 4 + kFooterSize;

// Longest picture name, in UTF-16 units.
inline constexpr std::size_t kMaxNameUnits = 260;

struct Picture {
    std::u16string name;
    std::vector<std::byte> bytes;  // a whole BMP file
    friend bool operator==(const Picture&, const Picture&) = default;
};

struct Contents {
    std::u16string text;
    std::vector<Picture> pictures;
    friend bool operator==(const Contents&, const Contents&) = default;
};

// Raises base::FormatError when the contents cannot be expressed: a block over
// 4 GiB, an empty or overlong picture name.
std::vector<std::byte> serialize(const Contents& contents);

// Whether `fileEnd` (the last bytes of a file, at least the footer) ends with a
// footer of this format: nothing when the magic is not there. A footer with the
// magic but an unknown version or an impossible size raises base::FormatError.
std::optional<std::uint32_t> blockSizeFromFooter(std::span<const std::byte> fileEnd);

// Parses exactly one block; reads nothing outside `block`. Any field that does
// not fit, or bytes left over, raise base::FormatError.
Contents parse(std::span<const std::byte> block);

// The block that closes `file`, parsed; nothing when the file has no block.
std::optional<Contents> parseTrailingBlock(std::span<const std::byte> file);

// `file` without its trailing block; the file itself when it has none.
std::span<const std::byte> withoutTrailingBlock(std::span<const std::byte> file);

}  // namespace resdata
