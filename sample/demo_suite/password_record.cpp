// Sample suite: the login library's password record.
#include "sample/demo_suite/password_record.h"

#include <array>
#include <vector>

#include "sample/demo_suite/password_kdf.h"

namespace demo {
namespace {

// Each byte becomes two lower-case digits, high nibble first: 0x3C gives "3c".
std::string hex(std::span<const std::byte> bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::byte value : bytes) {
        const auto unit = std::to_integer<unsigned>(value);
        text += kDigits[unit >> 4];
        text += kDigits[unit & 0xF];
    }
    return text;
}

// Low byte first. Each wchar_t unit is encoded separately, so L"A" (0x0041) gives 41 00, and a
// surrogate pair gives four bytes.
std::vector<std::byte> utf16le(std::wstring_view text) {
    std::vector<std::byte> bytes;
    for (const wchar_t unit : text) {
        const auto code = static_cast<unsigned>(unit);
        bytes.push_back(static_cast<std::byte>(code & 0xFF));
        bytes.push_back(static_cast<std::byte>(code >> 8 & 0xFF));
    }
    return bytes;
}

}  // namespace

std::string makePasswordRecord(std::wstring_view password) {
    return passwordRecord(randomBytes(kSaltSize), password);
}

// The salt is a parameter so a record can be recomputed for a known salt. A 16-byte salt and the
// 32-byte key give "pbkdf2-sha256:100000:" followed by 32 hex digits, ':' and 64 hex digits.
std::string passwordRecord(std::span<const std::byte> salt, std::wstring_view password) {
    const std::vector<std::byte> encoded = utf16le(password);
    return "pbkdf2-sha256:" + std::to_string(kIterations) + ":" + hex(salt) + ":" +
           hex(pbkdf2Sha256(encoded, salt, kIterations));
}

}  // namespace demo
