/*
 * Reads and writes fixed-width integers at a byte offset in a span, least significant byte first.
 * Values are assembled or split with shifts, so the result does not depend on the host's byte
 * order or alignment. The 64-bit forms are built from two 32-bit halves, with the low half at the
 * lower offset.
 */
#pragma once
// Little-endian field access for on-disk records; never cast bytes to structs.
#include <cstddef>
#include <cstdint>
#include <span>

namespace base {

inline std::uint32_t readU32(std::span<const std::byte> bytes, std::size_t at) {
    // Bytes 78 56 34 12 starting at `at` give 0x12345678; callers must keep at + 3 inside the
    // span.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Signed values reuse the unsigned bit pattern, so the bytes FF FF FF FF read as -1.
inline std::int32_t readI32(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::int32_t>(readU32(bytes, at));
}

inline std::uint16_t readU16(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(bytes[at]) | static_cast<unsigned>(bytes[at + 1]) << 8);
}

inline std::uint64_t readU64(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint64_t>(readU32(bytes, at)) | static_cast<std::uint64_t>(readU32(bytes, at + 4)) << 32;
}

inline void writeU32(std::span<std::byte> bytes, std::size_t at, std::uint32_t value) {
    // Byte i gets bits 8*i to 8*i+7, so 0x12345678 is stored as 78 56 34 12.
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::byte>(value >> (8 * i));
}

inline void writeI32(std::span<std::byte> bytes, std::size_t at, std::int32_t value) {
    writeU32(bytes, at, static_cast<std::uint32_t>(value));
}

inline void writeU16(std::span<std::byte> bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::byte>(value);
    bytes[at + 1] = static_cast<std::byte>(value >> 8);
}

inline void writeU64(std::span<std::byte> bytes, std::size_t at, std::uint64_t value) {
    writeU32(bytes, at, static_cast<std::uint32_t>(value));
    writeU32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace base
