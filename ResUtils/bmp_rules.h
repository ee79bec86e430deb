#pragma once
// What a BMP file must hold before a bitmap is made from it.
#include <cstddef>
#include <span>

namespace restext {

// Whether the file is an uncompressed (or bit-field) BMP whose header, colour
// table and pixel rows all lie inside its bytes, so that nothing past them is
// read when the bitmap is made.
bool IsCompleteBmp(std::span<const std::byte> file);

}  // namespace restext
