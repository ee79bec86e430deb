/*
 * Provides ASCII-only case folding and small string edits for the text rules. Only A to Z are
 * folded, and every other code unit compares as it is, so matching never depends on the locale.
 */
#include "ResUtils/xputils.h"

#include <algorithm>

namespace xputils {

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string lowerAscii(std::u16string_view text) {
    std::u16string lowered(text);
    for (char16_t& c : lowered) c = lowerAscii(c);
    return lowered;
}

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return lowerAscii(x) == lowerAscii(y); });
}

bool startsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

void ReplacePlaceholder(std::u16string& text, std::u16string_view placeholder, std::u16string_view value) {
    // An empty placeholder would match at every position, so it changes nothing.
    if (placeholder.empty()) return;
    // Folding keeps the length, so positions found in haystack index text directly; "Hi $NAME"
    // with "$name" set to "Ann" gives "Hi Ann".
    const std::u16string haystack = lowerAscii(text);
    const std::u16string needle = lowerAscii(placeholder);
    std::u16string result;
    std::size_t from = 0;
    for (std::size_t at = haystack.find(needle); at != std::u16string::npos; at = haystack.find(needle, from)) {
        result.append(text, from, at - from);
        result.append(value);
        from = at + needle.size();
    }
    result.append(text, from, std::u16string::npos);
    text = std::move(result);
}

std::u16string SplitFirst(std::u16string& text, char16_t delimiter) {
    const std::size_t at = text.find(delimiter);
    std::u16string head;
    if (at == std::u16string::npos) {
        head = std::move(text);
        // Cleared explicitly because the moved-from string is left in an unspecified state.
        text.clear();
    } else {
        head = text.substr(0, at);
        text.erase(0, at + 1);
    }
    return head;
}

std::u16string FolderPart(std::u16string_view path) {
    // "C:\\a\\b.exe" gives "C:\\a\\", and "C:x" gives "C:".
    const std::size_t at = path.find_last_of(u"\\:");
    return at == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, at + 1));
}

}  // namespace xputils
