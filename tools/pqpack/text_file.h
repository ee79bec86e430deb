#pragma once
// Text files that packagers write: UTF-8 with or without a byte-order mark, or
// UTF-16 in either byte order with one.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace pqpack {

// Raises base::FormatError for bytes in no accepted encoding; a NUL character
// is refused too, since a UTF-16 file without its mark decodes to one.
std::u16string decodeTextFile(std::span<const std::byte> bytes);

// The file's text; errors name the file.
std::u16string readTextFile(const std::filesystem::path& path);

}  // namespace pqpack
