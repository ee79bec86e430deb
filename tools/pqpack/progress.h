#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace pqpack {

using ProgressCallback = std::function<void(std::uint64_t done, std::uint64_t total)>;

// A percentage line on stderr, rewritten in place; silent unless stderr is a terminal.
class TerminalProgress {
public:
    explicit TerminalProgress(std::string label);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void update(std::uint64_t done, std::uint64_t total);
    ProgressCallback callback();

private:
    std::string label_;
    bool enabled_;
    int shown_ = -1;  // the percentage on screen; -1 before the first
};

}  // namespace pqpack
