#pragma once
// The stored form of the guardian password: never the password itself.
//   "sha256:" hex(salt) ":" hex(SHA-256(salt || password as UTF-16LE))
// Hex digits are lower case; the salt is 16 random bytes.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace demo {

inline constexpr std::size_t kSaltSize = 16;

// With a fresh random salt.
std::string makePasswordRecord(std::wstring_view password);

std::string passwordRecord(std::span<const std::byte> salt, std::wstring_view password);

}  // namespace demo
