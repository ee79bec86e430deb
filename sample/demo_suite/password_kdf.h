#pragma once
// A slow password hash and random bytes from the system's CNG provider (bcrypt.dll).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace demo {

using DerivedKey = std::array<std::byte, 32>;

// PBKDF2 with HMAC-SHA-256. Raises base::SystemError carrying the failing
// call's NTSTATUS.
DerivedKey pbkdf2Sha256(std::span<const std::byte> password, std::span<const std::byte> salt, std::uint32_t iterations);

std::vector<std::byte> randomBytes(std::size_t count);

}  // namespace demo
