/*
 * Provides two temporary files that clean up after themselves. PendingOutput writes into a hidden
 * sibling of its target and renames it over the target on commit; if it is destroyed before
 * commit, the sibling is removed. ScratchFile creates a uniquely named file in the system
 * temporary folder and removes it when destroyed. Both keep their open base::File in an optional,
 * so file() may be used only while that optional holds a file, which for PendingOutput means
 * before commit.
 */
#include "tools/pqpack/temp_files.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "base/error.h"

namespace pqpack {

namespace {

// Builds a hidden name in the target's own folder so the later rename stays on one filesystem; for
// out.pkg, process 1234 and counter 0 this gives .out.pkg.pqpack-1234-0.tmp, and the counter is
// shared by every call in the process.
std::filesystem::path besideTarget(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name(1, '.');
    name += target.filename().string();
    name += ".pqpack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    return target.parent_path() / name;
}

// Errors are ignored because this runs only during cleanup, where a throw would hide the failure
// being handled.
void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

PendingOutput::PendingOutput(std::filesystem::path target)
    : target_(std::move(target)), temporary_(besideTarget(target_)) {
    try {
        file_.emplace(base::File::createAlways(temporary_));
    } catch (const base::SystemError& error) {
        // Keeps the failing call and error code but names the temporary file in the message.
        throw base::SystemError(error.call(), "the output's temporary file " + base::displayPath(temporary_),
                                error.code());
    }
}

PendingOutput::~PendingOutput() {
    // A file still held means commit never ran, so the unfinished temporary is closed and deleted.
    if (file_) {
        file_.reset();
        removeQuietly(temporary_);
    }
}

void PendingOutput::commit() {
    // The file is closed before the rename; once it is reset, the destructor no longer cleans up,
    // so a failed rename removes the temporary here.
    file_.reset();
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        removeQuietly(temporary_);
        throw base::SystemError("rename", base::displayPath(temporary_) + " to " + base::displayPath(target_),
                                static_cast<std::uint32_t>(error.value()));
    }
}

ScratchFile::ScratchFile() {
    std::string pattern = base::displayPath(std::filesystem::temp_directory_path() / "pqpack-XXXXXX");
    // mkstemp creates the name exclusively; the File below reopens what is ours.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) base::throwLastError("mkstemp", pattern);
    ::close(descriptor);
    path_ = pattern;
    try {
        file_.emplace(base::File::createAlways(path_));
    } catch (...) {
        // Removes the file that mkstemp created if reopening it fails, then rethrows the same
        // exception.
        removeQuietly(path_);
        throw;
    }
}

ScratchFile::~ScratchFile() {
    file_.reset();
    removeQuietly(path_);
}

}  // namespace pqpack
