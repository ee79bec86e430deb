/*
 * Checks BMP pictures for the resource library and loads them from disk. checkBmp first applies
 * restext::BmpFault's rules, then adds its own checks that the header fields agree with the file.
 * It returns the picture's width, height and bits per pixel. readPictureFile reads a whole file,
 * checks it and names it after its file name.
 */
#include "tools/pqpack/picture_file.h"

#include <algorithm>
#include <array>

#include "ResUtils/bmp_rules.h"
#include "base/error.h"
#include "base/file.h"
#include "base/le.h"
#include "tools/pqpack/whole_file.h"

namespace pqpack {

namespace {

constexpr std::size_t kFileSizeField = 2;
constexpr std::size_t kHeaderSizeField = 14;
constexpr std::array<std::uint32_t, 5> kInfoHeaderSizes{40, 52, 56, 108, 124};
namespace info_field {
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;
constexpr std::size_t kPlanes = 26;
constexpr std::size_t kBitsPerPixel = 28;
}  // namespace info_field

[[noreturn]] void refuse(const std::string& what, const std::string& why) {
    throw base::FormatError(what + " is not a usable BMP file: " + why);
}

}  // namespace

BmpShape checkBmp(std::span<const std::byte> bytes, const std::string& what) {
    if (auto fault = restext::BmpFault(bytes)) refuse(what, *fault);
    // Beyond what the installer needs to draw it: fields that agree with the file.
    const std::uint32_t fileSize = base::readU32(bytes, kFileSizeField);
    // A file with extra bytes after the picture, or one cut short, fails here.
    if (fileSize != bytes.size())
        refuse(what, "its header gives a size of " + std::to_string(fileSize) + " bytes but the file has " +
                         std::to_string(bytes.size()));
    const std::uint32_t headerSize = base::readU32(bytes, kHeaderSizeField);
    if (std::find(kInfoHeaderSizes.begin(), kInfoHeaderSizes.end(), headerSize) == kInfoHeaderSizes.end())
        refuse(what, "unknown picture header size " + std::to_string(headerSize));
    const std::uint16_t planes = base::readU16(bytes, info_field::kPlanes);
    if (planes != 1) refuse(what, std::to_string(planes) + " colour planes");
    // Width and height are read as signed 32-bit values.
    return {base::readI32(bytes, info_field::kWidth), base::readI32(bytes, info_field::kHeight),
            base::readU16(bytes, info_field::kBitsPerPixel)};
}

resdata::Picture readPictureFile(const std::filesystem::path& path) {
    resdata::Picture picture;
    picture.bytes = readWholeFile(path);
    checkBmp(picture.bytes, base::displayPath(path));
    // The picture is named by its file name alone, without the folder.
    picture.name = path.filename().u16string();
    return picture;
}

}  // namespace pqpack
