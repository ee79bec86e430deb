#include "tools/pqpack/progress.h"

#include <unistd.h>

#include <cstdio>

namespace pqpack {

TerminalProgress::TerminalProgress(std::string label)
    : label_(std::move(label)), enabled_(::isatty(STDERR_FILENO) == 1) {}

// Ends the line so that whatever follows, an error included, starts on its own.
TerminalProgress::~TerminalProgress() {
    if (shown_ >= 0) std::fputc('\n', stderr);
}

void TerminalProgress::update(std::uint64_t done, std::uint64_t total) {
    if (!enabled_) return;
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent == shown_) return;
    shown_ = percent;
    std::fprintf(stderr, "\r%s %3d%%", label_.c_str(), percent);
    std::fflush(stderr);
}

ProgressCallback TerminalProgress::callback() {
    return [this](std::uint64_t done, std::uint64_t total) { update(done, total); };
}

}  // namespace pqpack
