#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace package {

struct EncodeOptions {
    std::uint32_t dictionary = 8u << 20;
    std::uint32_t literalContextBits = 0;
    std::uint32_t literalPositionBits = 0;
    std::uint32_t positionBits = 2;
    std::uint32_t preset = 6;
    bool endMarker = false;
};

// Fills the span and yields how many bytes it filled; 0 at the end.
using ByteSource = std::function<std::size_t(std::span<std::byte>)>;
using ByteSink = std::function<void(std::span<const std::byte>)>;

// Writes the 13-byte .lzma header (properties, dictionary, the real unpacked
// size) and the raw LZMA1 stream of exactly `unpackedSize` source bytes.
void encodeStream(const ByteSource& source, std::uint64_t unpackedSize, const EncodeOptions& options,
                  const ByteSink& sink);

std::vector<std::byte> encodeBuffer(std::span<const std::byte> data, const EncodeOptions& options = {});

}  // namespace package
