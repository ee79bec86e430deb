#pragma once
// The stored form of the guardian password: never the password itself.
//   "pbkdf2-sha256:" iterations ":" hex(salt) ":" hex(PBKDF2-HMAC-SHA-256(password as UTF-16LE, salt))
// Hex digits are lower case; the salt is 16 random bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace demo {

inline constexpr std::size_t kSaltSize = 16;
// Slow on purpose: a stolen record must be costly to guess from.
inline constexpr std::uint32_t kIterations = 100000;

// With a fresh random salt.
std::string makePasswordRecord(std::wstring_view password);

std::string passwordRecord(std::span<const std::byte> salt, std::wstring_view password);

}  // namespace demo
