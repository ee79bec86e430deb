/*
 * Converts between UTF-8 and UTF-16 one code point at a time. decodeUtf8At checks a single UTF-8
 * sequence, and appendUtf16 writes the result as one unit or as a surrogate pair. The reverse
 * direction pairs surrogates itself and encodes each code point with appendUtf8. UTF-8 input is
 * rejected whole at its first bad sequence; UTF-16 input never fails, and a lone surrogate becomes
 * kReplacement.
 */
#include "base/utf.h"

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// The code point starting at `at`, or nullopt for a malformed sequence.
std::optional<Decoded> decodeUtf8At(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    // `smallest` is the least value each length may carry; anything below it is an overlong form,
    // so C0 80 decodes to 0, which is under 0x80, and is rejected.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07u, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // A lead byte that promises more bytes than remain, such as E2 82 at the end of the text, is a
    // cut-off sequence.
    if (text.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte)) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC gives ((0x2 << 6 | 0x02) << 6) | 0x2C =
        // 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || isHighSurrogate(value) || isLowSurrogate(value)) return std::nullopt;
    return Decoded{value, length};
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // Above U+FFFF, 0x10000 is subtracted and the remaining 20 bits are split: U+1F600 leaves
    // 0xF600, giving D83D and DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    std::u16string result;
    // The byte count is an upper bound on the UTF-16 units needed, since each code point takes at
    // least as many UTF-8 bytes as UTF-16 units.
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decodeUtf8At(text, at);
        if (!decoded) return std::nullopt;
        appendUtf16(result, decoded->codePoint);
        at += decoded->length;
    }
    return result;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t unit = text[at];
        // Only a high surrogate directly followed by a low one forms a pair; D83D DE00 becomes F0
        // 9F 98 80.
        if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
            appendUtf8(result, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(result, kReplacement);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

}  // namespace base
