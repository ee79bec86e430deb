/*
 * Streams the decoded payload to its caller without holding the files' contents. fill copies from
 * the part files in order, each read at its running offset, and copies from the in-memory
 * directory bytes only once every part is used up. The cursors part_, partOffset_ and
 * directoryOffset_ carry over between calls, and produced_ is reported to the progress callback
 * against the total fixed at construction.
 */
#include "tools/pqpack/payload_source.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"

namespace pqpack {

namespace {

[[noreturn]] void throwChanged(const base::File& file) {
    throw base::FormatError(base::displayPath(file.path()) + " changed size while it was being packed");
}

}  // namespace

PayloadSource::PayloadSource(std::vector<SourcePart> parts, const package::PayloadDirectoryBytes& directory,
                             ProgressCallback progress)
    : parts_(std::move(parts)), directory_(directory), progress_(std::move(progress)) {
    total_ = directory_.size();
    for (const SourcePart& part : parts_) total_ += part.size;
}

std::size_t PayloadSource::fill(std::span<std::byte> into) {
    std::size_t filled = fillFromParts(into);
    filled += fillFromDirectory(into.subspan(filled));
    produced_ += filled;
    // Progress is reported only when bytes were produced, so the final call that returns 0 reports
    // nothing.
    if (progress_ && filled > 0) progress_(produced_, total_);
    return filled;
}

std::size_t PayloadSource::fillFromParts(std::span<std::byte> into) {
    std::size_t filled = 0;
    while (filled < into.size() && part_ < parts_.size()) {
        const SourcePart& part = parts_[part_];
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(into.size() - filled, part.size - partOffset_));
        // A short read means the file shrank below its planned size.
        if (want > 0 && part.file->readAt(partOffset_, into.subspan(filled, want)) != want) throwChanged(*part.file);
        filled += want;
        partOffset_ += want;
        // A zero-size part reaches this at once and is passed after the size check; the check also
        // catches a file that grew, which reading alone would not notice.
        if (partOffset_ == part.size) {
            if (part.file->size() != part.size) throwChanged(*part.file);
            ++part_;
            partOffset_ = 0;
        }
    }
    return filled;
}

std::size_t PayloadSource::fillFromDirectory(std::span<std::byte> into) {
    // This only gets space once the loop above has used every part, because that loop stops early
    // only when into is full.
    const std::size_t want = std::min(into.size(), directory_.size() - directoryOffset_);
    std::memcpy(into.data(), directory_.data() + directoryOffset_, want);
    directoryOffset_ += want;
    return want;
}

}  // namespace pqpack
