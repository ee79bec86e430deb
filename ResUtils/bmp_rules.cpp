#include "ResUtils/bmp_rules.h"

#include <cstdint>

#include "base/le.h"

namespace restext {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint64_t kMaxSide = 1u << 16;

struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
};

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
    const std::uint64_t masks = header.compression == kBitFields && header.size == kInfoHeaderSize ? 12 : 0;
    std::uint64_t colours = header.coloursUsed;
    if (header.bitCount <= 8 && colours == 0) colours = std::uint64_t{1} << header.bitCount;
    return masks + colours * 4;
}

}  // namespace

bool IsCompleteBmp(std::span<const std::byte> file) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != std::byte{'B'} || file[1] != std::byte{'M'})
        return false;
    const std::uint64_t pixels = base::readU32(file, 10);
    const InfoHeader header = readInfoHeader(file);
    if (header.size < kInfoHeaderSize || !supportedBitCount(header.bitCount)) return false;
    if (header.compression != kRgb && !(header.compression == kBitFields && header.bitCount >= 16)) return false;
    if (header.bitCount <= 8 && header.coloursUsed > (1u << header.bitCount)) return false;
    if (header.coloursUsed > 256) return false;
    if (kFileHeaderSize + header.size + tableSize(header) > pixels || pixels > file.size()) return false;
    const std::uint64_t width = header.width > 0 ? static_cast<std::uint64_t>(header.width) : 0;
    // A negative height means top-down rows; in 64 bits even the smallest one has a magnitude.
    const std::int64_t signedHeight = header.height;
    const auto height = static_cast<std::uint64_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    const std::uint64_t stride = (width * header.bitCount + 31) / 32 * 4;
    return stride * height <= file.size() - pixels;
}

}  // namespace restext
