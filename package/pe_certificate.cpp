/*
 * Locates a PE file's Authenticode certificate table by following its headers, and returns it only
 * when the table ends exactly at the end of the file. Every read goes through u32At, which yields
 * nothing on a short read, so a truncated or non-PE file gives no table instead of an error.
 */
#include "package/pe_certificate.h"

#include <array>

#include "base/le.h"

namespace package {

namespace {

constexpr std::uint64_t kNewHeaderPointer = 0x3C;
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// These are the offsets of NumberOfRvaAndSizes within the optional header for PE32 and for PE32+.
constexpr std::uint64_t kPe32DirectoryCount = 92;
constexpr std::uint64_t kPe32PlusDirectoryCount = 108;
constexpr std::uint32_t kSecurityDirectory = 4;
constexpr std::uint64_t kDirectoryEntrySize = 8;

std::optional<std::uint32_t> u32At(const base::File& file, std::uint64_t offset) {
    std::array<std::byte, 4> bytes{};
    if (file.readAt(offset, bytes) != bytes.size()) return std::nullopt;
    return base::readU32(bytes, 0);
}

}  // namespace

std::optional<CertificateTable> certificateTableAtEnd(const base::File& file) {
    const auto headerAt = u32At(file, kNewHeaderPointer);
    if (!headerAt || u32At(file, *headerAt) != kPeSignature) return std::nullopt;
    const std::uint64_t optionalHeader = *headerAt + 4 + kCoffHeaderSize;
    const auto magicWord = u32At(file, optionalHeader);
    if (!magicWord) return std::nullopt;
    // Only the low 16 bits of the word read are the magic.
    const auto magic = static_cast<std::uint16_t>(*magicWord & 0xFFFF);
    std::uint64_t countAt = 0;
    if (magic == kPe32Magic)
        countAt = optionalHeader + kPe32DirectoryCount;
    else if (magic == kPe32PlusMagic)
        countAt = optionalHeader + kPe32PlusDirectoryCount;
    else
        return std::nullopt;
    const auto directoryCount = u32At(file, countAt);
    // The security directory is index 4, so the count must be at least 5.
    if (!directoryCount || *directoryCount <= kSecurityDirectory) return std::nullopt;
    // Entry 4 starts 4 + 4 * 8 = 36 bytes after the count.
    const std::uint64_t entry = countAt + 4 + kSecurityDirectory * kDirectoryEntrySize;
    const auto offset = u32At(file, entry);
    const auto size = u32At(file, entry + 4);
    if (!offset || !size || *offset == 0 || *size == 0) return std::nullopt;
    // This directory holds a file offset, not an RVA, so offset + size is compared directly with
    // the file length.
    if (std::uint64_t{*offset} + *size != file.size()) return std::nullopt;
    return CertificateTable{*offset, *size};
}

}  // namespace package
