#pragma once
#include <filesystem>
#include <optional>

#include "base/file.h"

namespace pqpack {

// An output written beside its final name and renamed over it only when
// complete, so a failure never leaves a partial file under that name.
class PendingOutput {
public:
    explicit PendingOutput(std::filesystem::path target);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    base::File& file() { return *file_; }
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::optional<base::File> file_;
};

// A file of our own in the system's temporary folder, removed when destroyed.
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    base::File& file() { return *file_; }

private:
    std::filesystem::path path_;
    std::optional<base::File> file_;
};

}  // namespace pqpack
