/*
 * Decodes a raw LZMA1 stream stored after a 13-byte .lzma header in a file, writing it to an
 * output file through fixed 1 MiB buffers. decodePayload validates the range, then runs
 * PayloadDecoder with the header's dictionary size. On a data error it runs the decoder once more
 * with a dictionary as large as the whole output. The decoder stops when the expected unpacked
 * size is written or the end marker appears, pads with zeros when the marker comes early, and
 * reports progress after each written chunk. A failure leaves the output truncated.
 */
#include "package/lzma_decode.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/le.h"
#include "package/lzma_stream.h"

namespace package {

namespace {

constexpr std::size_t kChunkSize = 1u << 20;
constexpr std::uint32_t kMinDictionary = LZMA_DICT_SIZE_MIN;

// Only DataError allows the retry with a larger dictionary; Failed is final.
enum class Attempt { Decoded, DataError, Failed };

struct AttemptResult {
    Attempt status;
    std::string reason;
};

std::string describeLzmaError(lzma_ret code) {
    switch (code) {
        case LZMA_MEM_ERROR: return "not enough memory for the decoder";
        case LZMA_DATA_ERROR: return "the compressed data is damaged";
        case LZMA_BUF_ERROR: return "the compressed data ends before the payload is complete";
        case LZMA_OPTIONS_ERROR: return "unsupported stream options";
        default: return "the decoder failed (liblzma code " + std::to_string(static_cast<int>(code)) + ")";
    }
}

class PayloadDecoder {
public:
    PayloadDecoder(const base::File& input, const PayloadRange& range, base::File& output,
                   const DecodeProgress& progress)
        : input_(input), range_(range), output_(output), progress_(progress),
          inBuffer_(kChunkSize), outBuffer_(kChunkSize) {}

    // Each run starts a fresh coder, and the guard ends it on every return. lc, lp and pb come
    // from fixed constants, not from the header.
    AttemptResult run(std::uint32_t dictionary) {
        LzmaStream guard;
        lzma_options_lzma options{};
        options.dict_size = dictionary;
        options.lc = kLiteralContextBits;
        options.lp = kLiteralPositionBits;
        options.pb = kPositionBits;
        // The raw decoder reads no header of its own, so these options describe the stream; the
        // list ends with LZMA_VLI_UNKNOWN.
        const std::array<lzma_filter, 2> filters{{{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};
        if (const lzma_ret init = lzma_raw_decoder(&guard.stream, filters.data()); init != LZMA_OK)
            return {Attempt::Failed, describeLzmaError(init)};
        return pump(guard.stream);
    }

private:
    AttemptResult pump(lzma_stream& stream) {
        const auto total = static_cast<std::uint64_t>(range_.unpackedSize);
        // Input starts after the 13-byte header and ends at offset + size. The length to produce
        // is range.unpackedSize, not the size field in the header.
        std::uint64_t nextInput = static_cast<std::uint64_t>(range_.offset) + kLzmaHeaderSize;
        const std::uint64_t inputEnd = static_cast<std::uint64_t>(range_.offset + range_.size);
        std::uint64_t written = 0;
        while (written < total) {
            // Input is refilled only once liblzma has consumed the whole previous chunk.
            if (stream.avail_in == 0 && nextInput < inputEnd) {
                const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, inputEnd - nextInput));
                input_.readExactAt(nextInput, std::span(inBuffer_.data(), want));
                nextInput += want;
                stream.next_in = reinterpret_cast<const std::uint8_t*>(inBuffer_.data());
                stream.avail_in = want;
            }
            // LZMA_FINISH is used once the last input byte has been handed to the coder.
            const bool inputDone = nextInput == inputEnd;
            // Output room is capped at what is still owed, so the decoder never writes past
            // unpackedSize: with a 2.5 MiB total, the third call gets 0.5 MiB of room.
            const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, total - written));
            stream.next_out = reinterpret_cast<std::uint8_t*>(outBuffer_.data());
            stream.avail_out = room;
            const std::size_t inBefore = stream.avail_in;
            const lzma_ret code = lzma_code(&stream, inputDone ? LZMA_FINISH : LZMA_RUN);
            const std::size_t produced = room - stream.avail_out;
            emit(std::span(outBuffer_.data(), produced), written, total);
            // Reaching the full size ends the loop whatever code the same call returned.
            if (written == total || code == LZMA_STREAM_END) break;
            if (code == LZMA_DATA_ERROR) return {Attempt::DataError, describeLzmaError(code)};
            if (code != LZMA_OK) return {Attempt::Failed, describeLzmaError(code)};
            // If all input has been given and a call neither consumes input nor produces output,
            // the stream is truncated; without this check the loop would spin forever.
            if (inputDone && produced == 0 && inBefore == stream.avail_in)
                return {Attempt::Failed, describeLzmaError(LZMA_BUF_ERROR)};
        }
        padWithZeros(written, total);
        return {Attempt::Decoded, {}};
    }

    // Empty chunks are dropped, so progress is reported only when bytes are written.
    void emit(std::span<const std::byte> bytes, std::uint64_t& written, std::uint64_t total) {
        if (bytes.empty()) return;
        output_.write(bytes);
        written += bytes.size();
        if (progress_) progress_(written, total);
    }

    // An end marker before the payload is full leaves the rest as zeros.
    void padWithZeros(std::uint64_t& written, std::uint64_t total) {
        // The output buffer is zeroed once and reused for every padding chunk.
        std::fill(outBuffer_.begin(), outBuffer_.end(), std::byte{0});
        while (written < total) {
            const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, total - written));
            emit(std::span(outBuffer_.data(), size), written, total);
        }
    }

    // These are references, so the decoder must not outlive the arguments passed to decodePayload.
    const base::File& input_;
    const PayloadRange& range_;
    base::File& output_;
    const DecodeProgress& progress_;
    std::vector<std::byte> inBuffer_;
    std::vector<std::byte> outBuffer_;
};

std::string checkRange(const base::File& input, const PayloadRange& range) {
    const std::uint64_t fileSize = input.size();
    // The size must at least cover the header, and no field may be negative.
    if (range.offset < 0 || range.size < static_cast<std::int64_t>(kLzmaHeaderSize) || range.unpackedSize < 0)
        return "the payload range in the trailer is not valid";
    // The end is computed as an unsigned 64-bit sum and compared with the file length.
    if (static_cast<std::uint64_t>(range.offset) + static_cast<std::uint64_t>(range.size) > fileSize)
        return "the payload range reaches past the end of the installer file";
    return {};
}

// The header's dictionary size is a hint: at least 4 KiB, at most the output.
std::uint32_t hintedDictionary(const base::File& input, const PayloadRange& range) {
    std::array<std::byte, kLzmaHeaderSize> header{};
    input.readExactAt(static_cast<std::uint64_t>(range.offset), header);
    // The dictionary size starts at header byte 1. With unpackedSize 1000, the upper bound is
    // max(4096, 1000) = 4096, so a 64 MiB hint and a 16-byte hint both become 4096.
    const std::uint64_t hint = base::readU32(header, kLzmaHeaderDictionary);
    const std::uint64_t largest = std::max<std::uint64_t>(kMinDictionary, static_cast<std::uint64_t>(range.unpackedSize));
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(hint, kMinDictionary, largest));
}

std::uint32_t wholeOutputDictionary(const PayloadRange& range) {
    return static_cast<std::uint32_t>(
        std::max<std::uint64_t>(kMinDictionary, static_cast<std::uint64_t>(range.unpackedSize)));
}

}  // namespace

DecodeOutcome decodePayload(const base::File& input, const PayloadRange& range, base::File& output,
                            const DecodeProgress& progress) {
    // Truncating first means a failed range check also leaves the output empty.
    output.truncate();
    if (std::string problem = checkRange(input, range); !problem.empty()) return {false, std::move(problem)};
    PayloadDecoder decoder(input, range, output, progress);
    const std::uint32_t hint = hintedDictionary(input, range);
    AttemptResult result = decoder.run(hint);
    // A stream may reach further back than its header admits; the whole output
    // as dictionary accepts every stream whose matches stay inside the output.
    if (result.status == Attempt::DataError && hint < wholeOutputDictionary(range)) {
        // The partial output of the first attempt is discarded before the retry.
        output.truncate();
        result = decoder.run(wholeOutputDictionary(range));
    }
    if (result.status == Attempt::Decoded) return {true, {}};
    output.truncate();
    return {false, std::move(result.reason)};
}

}  // namespace package
