// Sample suite: the login library's password hashing and randomness, through CNG.
#include "sample/demo_suite/password_kdf.h"

#include <windows.h>
#include <bcrypt.h>

#include "base/error.h"
#include "base/win_handles.h"

namespace demo {
namespace {

// Handed to AlgorithmHandle so the provider is closed on every path, including when a later check
// throws.
void closeAlgorithm(BCRYPT_ALG_HANDLE handle) noexcept { BCryptCloseAlgorithmProvider(handle, 0); }
using AlgorithmHandle = base::UniqueResource<BCRYPT_ALG_HANDLE, std::intptr_t{0}, closeAlgorithm>;

// NTSTATUS values below zero are failures.
void check(NTSTATUS status, const char* call) {
    // The status is converted bit for bit to uint32_t, so the error carries the familiar NTSTATUS
    // value, for example one starting with 0xC.
    if (status < 0) throw base::SystemError(call, "password hashing", static_cast<std::uint32_t>(status));
}

PUCHAR bytesOf(std::span<const std::byte> data) {
    // CNG takes non-const buffers that it only reads.
    return reinterpret_cast<PUCHAR>(const_cast<std::byte*>(data.data()));
}

}  // namespace

// The SHA-256 provider is opened with the HMAC flag because BCryptDeriveKeyPBKDF2 needs an
// HMAC-capable handle as its pseudo-random function. The output length is key.size(), 32 bytes.
DerivedKey pbkdf2Sha256(std::span<const std::byte> password, std::span<const std::byte> salt, std::uint32_t iterations) {
    BCRYPT_ALG_HANDLE opened = nullptr;
    check(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG),
          "BCryptOpenAlgorithmProvider");
    const AlgorithmHandle algorithm(opened);
    DerivedKey key{};
    check(BCryptDeriveKeyPBKDF2(algorithm.get(), bytesOf(password), static_cast<ULONG>(password.size()), bytesOf(salt),
                                static_cast<ULONG>(salt.size()), iterations, reinterpret_cast<PUCHAR>(key.data()),
                                static_cast<ULONG>(key.size()), 0),
          "BCryptDeriveKeyPBKDF2");
    return key;
}

// Passing no algorithm handle together with BCRYPT_USE_SYSTEM_PREFERRED_RNG uses the system's
// default generator. A failure throws instead of returning unfilled bytes.
std::vector<std::byte> randomBytes(std::size_t count) {
    std::vector<std::byte> bytes(count);
    check(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()),
                          BCRYPT_USE_SYSTEM_PREFERRED_RNG),
          "BCryptGenRandom");
    return bytes;
}

}  // namespace demo
