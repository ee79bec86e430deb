// The installer's side of the decode benchmark: the whole file is the payload.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

#include "base/file.h"
#include "package/lzma_decode.h"

namespace {

// Accepts only a whole decimal string that fits in int64 and is not negative; "12x" and "-1" both
// fail.
bool parseSize(std::string_view text, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t unpackedSize = 0;
    if (argc != 4 || !parseSize(argv[2], unpackedSize)) {
        std::fprintf(stderr, "usage: bench_decode STREAM_FILE UNPACKED_SIZE OUT_FILE\n");
        return 1;
    }
    try {
        const base::File input = base::File::openForRead(argv[1]);
        base::File output = base::File::createAlways(argv[3]);
        // The range spans the whole input file, from 0 to its size, together with the unpacked
        // size taken from the command line.
        const package::PayloadRange range{0, static_cast<std::int64_t>(input.size()), unpackedSize};
        const package::DecodeOutcome outcome = package::decodePayload(input, range, output);
        // A decode that fails without throwing reports its reason here; either kind of failure
        // exits with 1.
        if (!outcome.ok) {
            std::fprintf(stderr, "bench_decode: %s\n", outcome.reason.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_decode: %s\n", error.what());
        return 1;
    }
    return 0;
}
