#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Strict: overlong forms, encoded surrogates, values past U+10FFFF and cut-off
// sequences give nullopt.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

// Unpaired surrogates become U+FFFD, so any name read from a file can be shown.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace base
