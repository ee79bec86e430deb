#pragma once
#include <lzma.h>

namespace package {

// A liblzma coder, ended on every way out.
struct LzmaStream {
    lzma_stream stream = LZMA_STREAM_INIT;

    LzmaStream() = default;
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;
    ~LzmaStream() { lzma_end(&stream); }
};

}  // namespace package
