#pragma once
// SHA-256 and random bytes from the system's CNG provider (bcrypt.dll).
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace demo {

using Sha256Digest = std::array<std::byte, 32>;

// The digest of the parts, hashed one after another.
// Raises base::SystemError carrying the failing call's NTSTATUS.
Sha256Digest sha256(std::span<const std::span<const std::byte>> parts);

std::vector<std::byte> randomBytes(std::size_t count);

}  // namespace demo
