#pragma once
// The pictures a packager gives the resource library: whole BMP files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "sample/TalvoRes/res_data.h"

namespace pqpack {

struct BmpShape {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative for a top-down picture
    std::uint16_t bitsPerPixel = 0;
};

// Checks that the installer can draw the picture (restext::BmpFault) and that
// its size field, header size and plane count agree with the file. Raises
// base::FormatError naming `what`.
BmpShape checkBmp(std::span<const std::byte> bytes, const std::string& what);

// The BMP file as a picture named by the file's own name.
resdata::Picture readPictureFile(const std::filesystem::path& path);

}  // namespace pqpack
