#pragma once
// What a BMP file must hold before a bitmap is made from it.
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace restext {

// Why the file is not an uncompressed (or bit-field) BMP whose header, colour
// table and pixel rows all lie inside its bytes; nothing when it is one, and
// a bitmap can be made from it without reading past them.
std::optional<std::string> BmpFault(std::span<const std::byte> file);

inline bool IsCompleteBmp(std::span<const std::byte> file) { return !BmpFault(file); }

}  // namespace restext
