#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/file.h"

namespace package {

// The .lzma header: properties byte, dictionary size, unpacked size.
inline constexpr std::size_t kLzmaHeaderSize = 13;
inline constexpr std::size_t kLzmaHeaderDictionary = 1;
inline constexpr std::size_t kLzmaHeaderUnpackedSize = 5;
// Packages are always compressed with lc 0, lp 0, pb 2; the header's
// properties byte is not read.
inline constexpr std::uint32_t kLiteralContextBits = 0;
inline constexpr std::uint32_t kLiteralPositionBits = 0;
inline constexpr std::uint32_t kPositionBits = 2;
inline constexpr std::uint8_t kPropertiesByte = 0x5A;

struct PayloadRange {
    std::int64_t offset = 0;    // where the 13-byte header begins
    std::int64_t size = 0;      // header included
    std::int64_t unpackedSize = 0;
};

struct DecodeOutcome {
    bool ok = false;
    std::string reason;  // why it failed; empty on success
};

using DecodeProgress = std::function<void(std::uint64_t written, std::uint64_t total)>;

// Decodes the stream in `range` of `input` into `output`, streaming, in bounded
// memory. On success `output` holds exactly range.unpackedSize bytes (zeros after
// an early end marker); on failure it is left empty. I/O errors are raised.
DecodeOutcome decodePayload(const base::File& input, const PayloadRange& range, base::File& output,
                            const DecodeProgress& progress = {});

}  // namespace package
