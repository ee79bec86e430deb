/*
 * POSIX side of File, holding a raw descriptor in handle_. Every open goes through openOrThrow,
 * which adds close-on-exec and reports failure through throwLastError. Reads use pread at explicit
 * offsets, so they never move the file position. write appends at the current position, and
 * truncate empties the file and resets that position to zero.
 */
#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/file.h"

namespace base {

namespace {

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

std::intptr_t openOrThrow(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) throwLastError("open", displayPath(path));
    return fd;
}

}  // namespace

File File::openForRead(const std::filesystem::path& path) { return File(openOrThrow(path, O_RDONLY), path); }

File File::createAlways(const std::filesystem::path& path) {
    return File(openOrThrow(path, O_RDWR | O_CREAT | O_TRUNC), path);
}

File File::createReplacing(const std::filesystem::path& path) {
    // Removing first means an existing file or a link at the path is dropped rather than written
    // through; a path that is already absent (ENOENT) is accepted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwLastError("unlink", displayPath(path));
    // O_CREAT with O_EXCL fails if anything, a symbolic link included, reappears at the path
    // between unlink and open.
    return File(openOrThrow(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW), path);
}

void File::close() noexcept {
    if (handle_ >= 0) ::close(fdOf(handle_));
    handle_ = -1;
}

std::uint64_t File::size() const {
    struct stat info {};
    if (::fstat(fdOf(handle_), &info) != 0) throwLastError("fstat", displayPath(path_));
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t File::readAt(std::uint64_t offset, std::span<std::byte> into) const {
    std::size_t done = 0;
    while (done < into.size()) {
        // pread may return fewer bytes than asked, so the loop asks again at offset + done for the
        // rest.
        const ssize_t got = ::pread(fdOf(handle_), into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0) throwLastError("pread", displayPath(path_));
        // A zero return means end of file; the caller gets a short count, which readExactAt turns
        // into an error.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void File::write(std::span<const std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fdOf(handle_), bytes.data() + done, bytes.size() - done);
        if (put < 0) throwLastError("write", displayPath(path_));
        done += static_cast<std::size_t>(put);
    }
}

void File::truncate() {
    if (::ftruncate(fdOf(handle_), 0) != 0) throwLastError("ftruncate", displayPath(path_));
    // Without rewinding, the next write would land at the old position, past the new end, leaving
    // a run of zero bytes before it.
    if (::lseek(fdOf(handle_), 0, SEEK_SET) != 0) throwLastError("lseek", displayPath(path_));
}

}  // namespace base
