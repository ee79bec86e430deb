/*
 * Produces .lzma data: a 13-byte header followed by a raw LZMA1 stream, encoded with liblzma. Data
 * is pulled from a source callback and pushed to a sink callback. encodeStream writes the header
 * first, then feeds the encoder chunks of at most 1 MiB until exactly unpackedSize bytes are
 * consumed and the encoder reports stream end. encodeBuffer wraps it for input and output held in
 * memory.
 */
#include "package/lzma_encode.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/error.h"
#include "base/le.h"
#include "package/lzma_decode.h"
#include "package/lzma_stream.h"

namespace package {

namespace {

constexpr std::size_t kChunkSize = 1u << 20;

std::array<std::byte, kLzmaHeaderSize> header(const EncodeOptions& options, std::uint64_t unpackedSize) {
    std::array<std::byte, kLzmaHeaderSize> bytes{};
    const std::uint32_t properties =
        (options.positionBits * 5 + options.literalPositionBits) * 9 + options.literalContextBits;
    bytes[0] = static_cast<std::byte>(properties);
    base::writeU32(bytes, kLzmaHeaderDictionary, options.dictionary);
    base::writeU64(bytes, kLzmaHeaderUnpackedSize, unpackedSize);
    return bytes;
}

void startEncoder(lzma_stream& stream, lzma_options_lzma& lzma, const EncodeOptions& options) {
    // The preset supplies the remaining encoder settings, and the dictionary, lc, lp and pb from
    // the options then override it. lzma_lzma_preset returns true for an unsupported preset.
    if (lzma_lzma_preset(&lzma, options.preset)) throw base::FormatError("unsupported LZMA preset");
    lzma.dict_size = options.dictionary;
    lzma.lc = options.literalContextBits;
    lzma.lp = options.literalPositionBits;
    lzma.pb = options.positionBits;
    // Without LZMA_LZMA1EXT_ALLOW_EOPM the encoder writes no end marker, and a decoder must stop
    // at the known size.
    lzma.ext_flags = options.endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    const std::array<lzma_filter, 2> filters{{{LZMA_FILTER_LZMA1EXT, &lzma}, {LZMA_VLI_UNKNOWN, nullptr}}};
    if (const lzma_ret code = lzma_raw_encoder(&stream, filters.data()); code != LZMA_OK)
        throw base::FormatError("the LZMA encoder refused its options (liblzma code " +
                                std::to_string(static_cast<int>(code)) + ")");
}

}  // namespace

void encodeStream(const ByteSource& source, std::uint64_t unpackedSize, const EncodeOptions& options,
                  const ByteSink& sink) {
    sink(header(options, unpackedSize));
    LzmaStream guard;
    lzma_options_lzma lzma{};
    startEncoder(guard.stream, lzma, options);
    std::vector<std::byte> in(kChunkSize);
    std::vector<std::byte> out(kChunkSize);
    std::uint64_t consumed = 0;
    for (;;) {
        if (guard.stream.avail_in == 0 && consumed < unpackedSize) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, unpackedSize - consumed));
            const std::size_t got = source(std::span(in.data(), want));
            // The header already states unpackedSize, so a source that runs dry before supplying
            // that many bytes is an error.
            if (got == 0) throw base::FormatError("the payload source ended early");
            consumed += got;
            guard.stream.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
            guard.stream.avail_in = got;
        }
        // Once every source byte is in the encoder, each call uses LZMA_FINISH until it flushes to
        // LZMA_STREAM_END.
        const bool last = consumed == unpackedSize;
        guard.stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
        guard.stream.avail_out = out.size();
        const lzma_ret code = lzma_code(&guard.stream, last ? LZMA_FINISH : LZMA_RUN);
        // Each call's output goes to the sink at once, even when it is empty.
        sink(std::span(out.data(), out.size() - guard.stream.avail_out));
        if (code == LZMA_STREAM_END) return;
        if (code != LZMA_OK)
            throw base::FormatError("LZMA encoding failed (liblzma code " + std::to_string(static_cast<int>(code)) + ")");
    }
}

std::vector<std::byte> encodeBuffer(std::span<const std::byte> data, const EncodeOptions& options) {
    std::vector<std::byte> result;
    std::size_t at = 0;
    encodeStream(
        [&](std::span<std::byte> into) {
            // The lambda copies the next part of the buffer; because unpackedSize is data.size(),
            // the encoder never asks beyond the data.
            const std::size_t n = std::min(into.size(), data.size() - at);
            std::memcpy(into.data(), data.data() + at, n);
            at += n;
            return n;
        },
        data.size(), options, [&](std::span<const std::byte> bytes) { result.insert(result.end(), bytes.begin(), bytes.end()); });
    return result;
}

}  // namespace package
