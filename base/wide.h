#pragma once
// Windows text is UTF-16 in wchar_t; the portable modules use char16_t.
#include <string>
#include <string_view>

namespace base {

inline std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string u16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace base
