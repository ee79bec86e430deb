// Sample suite: the login library's hashing and randomness, through CNG.
#include "sample/demo_suite/sha256_bcrypt.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdint>

#include "base/error.h"
#include "base/win_handles.h"

namespace demo {
namespace {

// Deleters for UniqueResource, so the provider and hash handles close on every path, including a
// throw from check.
void closeAlgorithm(BCRYPT_ALG_HANDLE handle) noexcept { BCryptCloseAlgorithmProvider(handle, 0); }
void destroyHash(BCRYPT_HASH_HANDLE handle) noexcept { BCryptDestroyHash(handle); }
using AlgorithmHandle = base::UniqueResource<BCRYPT_ALG_HANDLE, std::intptr_t{0}, closeAlgorithm>;
using HashHandle = base::UniqueResource<BCRYPT_HASH_HANDLE, std::intptr_t{0}, destroyHash>;

// NTSTATUS values below zero are failures.
void check(NTSTATUS status, const char* call) {
    // Casting to uint32 keeps the NTSTATUS bit pattern, so the error carries the usual hexadecimal
    // status code.
    if (status < 0) throw base::SystemError(call, "SHA-256", static_cast<std::uint32_t>(status));
}

PUCHAR bytesOf(std::span<const std::byte> data) {
    // CNG takes non-const buffers that it only reads.
    return reinterpret_cast<PUCHAR>(const_cast<std::byte*>(data.data()));
}

}  // namespace

// Opens a fresh provider and hash object on every call. Feeding the parts in order gives the
// digest of their concatenation, so an empty list yields the SHA-256 of empty input.
Sha256Digest sha256(std::span<const std::span<const std::byte>> parts) {
    BCRYPT_ALG_HANDLE openedAlgorithm = nullptr;
    check(BCryptOpenAlgorithmProvider(&openedAlgorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
          "BCryptOpenAlgorithmProvider");
    // Wrapped only after check passed, so a failed open never reaches closeAlgorithm with a null
    // handle.
    const AlgorithmHandle algorithm(openedAlgorithm);
    BCRYPT_HASH_HANDLE openedHash = nullptr;
    check(BCryptCreateHash(algorithm.get(), &openedHash, nullptr, 0, nullptr, 0, 0), "BCryptCreateHash");
    const HashHandle hash(openedHash);
    for (const auto part : parts)
        check(BCryptHashData(hash.get(), bytesOf(part), static_cast<ULONG>(part.size()), 0), "BCryptHashData");
    // A 32-byte buffer matches the SHA-256 output length, which BCryptFinishHash requires exactly.
    Sha256Digest digest{};
    check(BCryptFinishHash(hash.get(), reinterpret_cast<PUCHAR>(digest.data()), static_cast<ULONG>(digest.size()), 0),
          "BCryptFinishHash");
    return digest;
}

std::vector<std::byte> randomBytes(std::size_t count) {
    std::vector<std::byte> bytes(count);
    // A null algorithm handle together with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the
    // system's preferred generator. A count of zero asks for nothing and returns an empty vector.
    check(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()),
                          BCRYPT_USE_SYSTEM_PREFERRED_RNG),
          "BCryptGenRandom");
    return bytes;
}

}  // namespace demo
