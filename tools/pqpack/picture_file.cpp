#include "tools/pqpack/picture_file.h"

#include <array>
#include <cstdlib>

#include "ResUtils/bmp_rules.h"
#include "base/error.h"
#include "base/file.h"
#include "base/le.h"
#include "tools/pqpack/whole_file.h"

namespace pqpack {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
namespace file_field {
constexpr std::size_t kFileSize = 2;
constexpr std::size_t kPixelOffset = 10;
}  // namespace file_field

// The picture header follows the file header and begins with its own size;
// offsets below are from the start of the file.
constexpr std::size_t kHeaderBytesField = kFileHeaderSize;
constexpr std::array<std::uint32_t, 5> kInfoHeaderBytes{40, 52, 56, 108, 124};
namespace info_field {
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;
constexpr std::size_t kPlanes = 26;
constexpr std::size_t kBitsPerPixel = 28;
constexpr std::size_t kCompression = 30;
}  // namespace info_field
// Plain rows and bit-field rows: the installer draws no compressed picture.
constexpr std::array<std::uint32_t, 2> kRowCompressions{0 /*BI_RGB*/, 3 /*BI_BITFIELDS*/};
constexpr std::array<std::uint16_t, 6> kBitDepths{1, 4, 8, 16, 24, 32};

template <typename T, std::size_t N>
bool oneOf(T value, const std::array<T, N>& values) {
    for (T candidate : values)
        if (candidate == value) return true;
    return false;
}

struct Header {
    BmpShape shape;
    std::uint16_t planes = 0;
    std::uint32_t compression = 0;
};

Header readHeader(std::span<const std::byte> bytes) {
    Header header;
    header.shape.width = base::readI32(bytes, info_field::kWidth);
    header.shape.height = base::readI32(bytes, info_field::kHeight);
    header.planes = base::readU16(bytes, info_field::kPlanes);
    header.shape.bitsPerPixel = base::readU16(bytes, info_field::kBitsPerPixel);
    header.compression = base::readU32(bytes, info_field::kCompression);
    return header;
}

[[noreturn]] void refuse(const std::string& what, const std::string& why) {
    throw base::FormatError(what + " is not a usable BMP file: " + why);
}

void checkPixelBytes(const Header& header, std::uint64_t available, const std::string& what) {
    const std::uint64_t rowBytes =
        (static_cast<std::uint64_t>(header.shape.width) * header.shape.bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(header.shape.height)));
    if (rowBytes * rows > available)
        refuse(what, "its " + std::to_string(header.shape.width) + " x " + std::to_string(rows) + " pixels need " +
                         std::to_string(rowBytes * rows) + " bytes but only " + std::to_string(available) +
                         " follow the pixel offset");
}

}  // namespace

BmpShape checkBmp(std::span<const std::byte> bytes, const std::string& what) {
    if (bytes.size() < kFileHeaderSize + kInfoHeaderBytes[0])
        refuse(what, "only " + std::to_string(bytes.size()) + " bytes");
    if (bytes[0] != std::byte{'B'} || bytes[1] != std::byte{'M'}) refuse(what, "it does not begin with \"BM\"");
    const std::uint32_t fileSize = base::readU32(bytes, file_field::kFileSize);
    if (fileSize != bytes.size())
        refuse(what, "its header gives a size of " + std::to_string(fileSize) + " bytes but the file has " +
                         std::to_string(bytes.size()));
    const std::uint32_t headerBytes = base::readU32(bytes, kHeaderBytesField);
    if (!oneOf(headerBytes, kInfoHeaderBytes))
        refuse(what, "unknown picture header size " + std::to_string(headerBytes));
    if (kFileHeaderSize + headerBytes > bytes.size()) refuse(what, "its picture header is cut short");
    const std::uint32_t pixelOffset = base::readU32(bytes, file_field::kPixelOffset);
    if (pixelOffset < kFileHeaderSize + headerBytes || pixelOffset > bytes.size())
        refuse(what, "pixel offset " + std::to_string(pixelOffset) + " lies outside the file or inside its headers");
    const Header header = readHeader(bytes);
    if (header.shape.width <= 0 || header.shape.height == 0)
        refuse(what, "width " + std::to_string(header.shape.width) + " and height " +
                         std::to_string(header.shape.height));
    if (header.planes != 1) refuse(what, std::to_string(header.planes) + " colour planes");
    if (!oneOf(header.shape.bitsPerPixel, kBitDepths))
        refuse(what, std::to_string(header.shape.bitsPerPixel) + " bits per pixel");
    if (!oneOf(header.compression, kRowCompressions))
        refuse(what, "compression " + std::to_string(header.compression) + "; the installer draws only plain rows");
    checkPixelBytes(header, bytes.size() - pixelOffset, what);
    // The installer's own rule, which also bounds the colour table, the bit masks and the size.
    if (!restext::IsCompleteBmp(bytes))
        refuse(what, "the installer cannot draw it: its colour table or bit masks do not fit before the pixels, "
                     "or a side is longer than 65536");
    return header.shape;
}

resdata::Picture readPictureFile(const std::filesystem::path& path) {
    resdata::Picture picture;
    picture.bytes = readWholeFile(path);
    checkBmp(picture.bytes, base::displayPath(path));
    picture.name = path.filename().u16string();
    return picture;
}

}  // namespace pqpack
