#pragma once
// Small text operations shared by every subsystem.
#include <string>
#include <string_view>

namespace xputils {

char16_t lowerAscii(char16_t c);
std::u16string lowerAscii(std::u16string_view text);
bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
bool startsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix);

// Replaces every occurrence of `placeholder`, found without regard to letter
// case, left to right and without overlap; inserted values are not scanned again.
void ReplacePlaceholder(std::u16string& text, std::u16string_view placeholder, std::u16string_view value);

// Cuts the text before the first delimiter off `text` and yields it; without a
// delimiter the whole text is the head and `text` becomes empty.
std::u16string SplitFirst(std::u16string& text, char16_t delimiter);

// The path up to and including its last "\\" or drive ":"; empty when it has neither.
std::u16string FolderPart(std::u16string_view path);

}  // namespace xputils
