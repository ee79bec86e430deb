/*
 * Checks the bytes of a BMP file before a bitmap is built from them, returning the reason for the
 * first rule broken or nothing when all hold. BmpFault tests the size and signature, reads the
 * pixel offset and the info header, then checks the header size, the offset, the bit depth and the
 * compression in that order before handing over to tableFault and rowsFault. Each later check
 * relies on the earlier ones having kept the header and the offset inside the file.
 */
#include "ResUtils/bmp_rules.h"

#include <cstdint>

#include "base/le.h"

namespace restext {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kPixelOffsetField = 10;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
// Capping each side at 65536 keeps the row arithmetic in rowsFault inside 64 bits: at 32 bits per
// pixel the largest image needs 262144 bytes per row times 65536 rows, which is 2^34 bytes.
constexpr std::uint64_t kMaxSide = 1u << 16;

struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
};

// Fields sit at offsets 0, 4, 8, 14, 16 and 32 of the info header, so the caller must ensure the
// file holds at least 14 + 40 bytes, which BmpFault's first check does.
InfoHeader readInfoHeader(std::span<const std::byte> file) {
    const std::span<const std::byte> info = file.subspan(kFileHeaderSize);
    return {base::readU32(info, 0), base::readI32(info, 4),  base::readI32(info, 8),
            base::readU16(info, 14), base::readU32(info, 16), base::readU32(info, 32)};
}

bool supportedBitCount(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes between the header and the pixels that GDI reads: masks and colours.
std::uint64_t tableSize(const InfoHeader& header) {
    // Twelve bytes of masks follow only a 40-byte header; with a longer header the extra bytes are
    // already counted in header.size.
    const std::uint64_t masks = header.compression == kBitFields && header.size == kInfoHeaderSize ? 12 : 0;
    std::uint64_t colours = header.coloursUsed;
    // A palette depth with no colour count uses the full palette, e.g. 8 bits gives 256 colours or
    // 1024 bytes; at 16 bits and up a zero count stays zero.
    if (header.bitCount <= 8 && colours == 0) colours = std::uint64_t{1} << header.bitCount;
    return masks + colours * 4;
}

std::optional<std::string> tableFault(const InfoHeader& header, std::uint64_t pixels) {
    // Also bounds coloursUsed to 256, which keeps colours * 4 small in tableSize; for example 20
    // colours at 4 bits fails because 4 bits allow only 16.
    if ((header.bitCount <= 8 && header.coloursUsed > (1u << header.bitCount)) || header.coloursUsed > 256)
        return std::to_string(header.coloursUsed) + " colours for " + std::to_string(header.bitCount) +
               " bits per pixel";
    // The sum is taken in 64 bits so a huge header size cannot wrap; an 8-bit image with a 40-byte
    // header and no colour count needs 14 + 40 + 1024 = 1078 bytes before the pixel offset.
    if (kFileHeaderSize + header.size + tableSize(header) > pixels)
        return "its colour table or bit masks do not fit before the pixels";
    return std::nullopt;
}

std::optional<std::string> rowsFault(const InfoHeader& header, std::uint64_t available) {
    // A zero or negative width becomes 0 so the next check rejects it.
    const std::uint64_t width = header.width > 0 ? static_cast<std::uint64_t>(header.width) : 0;
    // A negative height means top-down rows; in 64 bits even the smallest one has a magnitude.
    const std::int64_t signedHeight = header.height;
    // A height of -100 gives 100; INT32_MIN gives 2^31 and is then rejected by kMaxSide.
    const auto height = static_cast<std::uint64_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return "width " + std::to_string(header.width) + " and height " + std::to_string(header.height);
    // Rows are padded to whole 4-byte units: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes per row.
    const std::uint64_t needed = (width * header.bitCount + 31) / 32 * 4 * height;
    if (needed > available)
        return "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
               std::to_string(needed) + " bytes but only " + std::to_string(available) +
               " follow the pixel offset";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> BmpFault(std::span<const std::byte> file) {
    // 54 bytes at least, so readInfoHeader never reads past the end.
    if (file.size() < kFileHeaderSize + kInfoHeaderSize) return "only " + std::to_string(file.size()) + " bytes";
    if (file[0] != std::byte{'B'} || file[1] != std::byte{'M'}) return "it does not begin with \"BM\"";
    const std::uint64_t pixels = base::readU32(file, kPixelOffsetField);
    const InfoHeader header = readInfoHeader(file);
    if (header.size < kInfoHeaderSize) return "picture header size " + std::to_string(header.size);
    // Once this passes, pixels is at most file.size(), so file.size() - pixels at the end cannot
    // underflow.
    if (kFileHeaderSize + header.size > pixels || pixels > file.size())
        return "pixel offset " + std::to_string(pixels) + " lies outside the file or inside its headers";
    if (!supportedBitCount(header.bitCount)) return std::to_string(header.bitCount) + " bits per pixel";
    // Bit-field images are accepted only at 16 bits per pixel or more; every other compression is
    // refused.
    if (header.compression != kRgb && !(header.compression == kBitFields && header.bitCount >= 16))
        return "compression " + std::to_string(header.compression) + "; only plain rows are drawn";
    if (auto fault = tableFault(header, pixels)) return fault;
    return rowsFault(header, file.size() - pixels);
}

}  // namespace restext
