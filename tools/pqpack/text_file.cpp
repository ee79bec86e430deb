/*
 * Decodes packager text files to UTF-16. The decoder is chosen by the leading byte-order mark,
 * with UTF-8 as the fallback when there is none, and any NUL character in the decoded text is then
 * refused. readTextFile reads the whole file and puts the file's path in front of any format
 * error.
 */
#include "tools/pqpack/text_file.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "base/file.h"
#include "base/utf.h"
#include "tools/pqpack/whole_file.h"

namespace pqpack {

namespace {

constexpr std::array<unsigned char, 3> kUtf8Mark{0xEF, 0xBB, 0xBF};
constexpr std::array<unsigned char, 2> kUtf16LeMark{0xFF, 0xFE};
constexpr std::array<unsigned char, 2> kUtf16BeMark{0xFE, 0xFF};

template <std::size_t N>
bool startsWith(std::span<const std::byte> bytes, const std::array<unsigned char, N>& mark) {
    if (bytes.size() < N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (bytes[i] != std::byte{mark[i]}) return false;
    return true;
}

// Pairs bytes into code units without checking surrogates; bytes 0x41 0x00 give 0x0041 ('A')
// little-endian and 0x4100 big-endian.
std::u16string decodeUtf16(std::span<const std::byte> bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) throw base::FormatError("UTF-16 text with an odd number of bytes");
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned>(bytes[2 * i]);
        const auto second = static_cast<unsigned>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return text;
}

std::u16string decodeUtf8(std::span<const std::byte> bytes) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<std::u16string> text = base::utf8ToUtf16(raw);
    // Files with no mark also end up here, so the message names both accepted encodings.
    if (!text) throw base::FormatError("text is neither UTF-8 nor UTF-16 with a byte-order mark");
    return std::move(*text);
}

// The reported position counts UTF-16 code units from 1.
void refuseNul(std::u16string_view text) {
    const std::size_t at = text.find(u'\0');
    if (at == std::u16string_view::npos) return;
    throw base::FormatError("text holds a NUL character at character " + std::to_string(at + 1) +
                            " (UTF-16 text needs a byte-order mark)");
}

}  // namespace

std::u16string decodeTextFile(std::span<const std::byte> bytes) {
    std::u16string text;
    // The UTF-8 mark is tested first. The two UTF-16 marks differ in their first byte, so only one
    // can match. Each branch strips its mark with subspan before decoding.
    if (startsWith(bytes, kUtf8Mark))
        text = decodeUtf8(bytes.subspan(kUtf8Mark.size()));
    else if (startsWith(bytes, kUtf16LeMark))
        text = decodeUtf16(bytes.subspan(kUtf16LeMark.size()), false);
    else if (startsWith(bytes, kUtf16BeMark))
        text = decodeUtf16(bytes.subspan(kUtf16BeMark.size()), true);
    else
        text = decodeUtf8(bytes);
    // Applied after every branch; text starting with a UTF-16 character but lacking its mark falls
    // to UTF-8 and yields NULs, which this catches.
    refuseNul(text);
    return text;
}

std::u16string readTextFile(const std::filesystem::path& path) {
    const std::vector<std::byte> bytes = readWholeFile(path);
    try {
        return decodeTextFile(bytes);
    } catch (const base::FormatError& error) {
        throw base::FormatError(base::displayPath(path) + ": " + error.what());
    }
}

}  // namespace pqpack
