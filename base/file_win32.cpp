/*
 * Win32 side of File, holding the HANDLE from CreateFileW as an integer in handle_. Because
 * ReadFile and WriteFile take DWORD counts, transfers are split into chunks of at most
 * kMaxTransfer bytes. Each read names its position through an OVERLAPPED offset. Each write first
 * moves the file pointer to the end, so writes append no matter where reads left the pointer.
 * truncate moves the pointer to the start and cuts the file there.
 */
#include <windows.h>

#include <algorithm>

#include "base/error.h"
#include "base/file.h"
#include "base/path_attributes.h"

namespace base {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t openOrThrow(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition) {
    const HANDLE handle =
        CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throwLastError("CreateFileW", displayPath(path));
    return reinterpret_cast<std::intptr_t>(handle);
}

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kMaxTransfer = 1u << 30;

}  // namespace

File File::openForRead(const std::filesystem::path& path) {
    // Other handles may read the file while this one is open, but none may write to it.
    return File(openOrThrow(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), path);
}

File File::createAlways(const std::filesystem::path& path) {
    // Share mode 0 keeps every other open of the file out while this handle lives.
    return File(openOrThrow(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS), path);
}

File File::createReplacing(const std::filesystem::path& path) {
    // Attributes and deletion act on a link itself, not on what it points to.
    SetNormalAttributes(path.wstring());
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        throwLastError("DeleteFileW", displayPath(path));
    // CREATE_NEW fails if a file appeared at the path after the delete, so an existing file is
    // never opened and reused.
    return File(openOrThrow(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW), path);
}

void File::close() noexcept {
    if (handle_ != -1) CloseHandle(handleOf(handle_));
    handle_ = -1;
}

std::uint64_t File::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(handle_), &size)) throwLastError("GetFileSizeEx", displayPath(path_));
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::readAt(std::uint64_t offset, std::span<std::byte> into) const {
    std::size_t done = 0;
    while (done < into.size()) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        // The 64-bit position is split into low and high DWORDs; at 5 GiB (0x140000000), Offset is
        // 0x40000000 and OffsetHigh is 1.
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // A 3 GiB buffer is read in three calls of 1 GiB each, at done = 0, 1 GiB and 2 GiB.
        const DWORD want = static_cast<DWORD>(std::min(into.size() - done, kMaxTransfer));
        DWORD got = 0;
        if (!ReadFile(handleOf(handle_), into.data() + done, want, &got, &at)) {
            // At end of file ReadFile fails with ERROR_HANDLE_EOF; that ends the loop as a short
            // read, not an error.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            throwLastError("ReadFile", displayPath(path_));
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void File::write(std::span<const std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min(bytes.size() - done, kMaxTransfer));
        DWORD put = 0;
        // Positional reads move the file pointer; writes always append.
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(handleOf(handle_), zero, nullptr, FILE_END))
            throwLastError("SetFilePointerEx", displayPath(path_));
        // A write that reports zero bytes is raised as an error, so the loop cannot spin without
        // making progress.
        if (!WriteFile(handleOf(handle_), bytes.data() + done, want, &put, nullptr) || put == 0)
            throwLastError("WriteFile", displayPath(path_));
        done += put;
    }
}

void File::truncate() {
    LARGE_INTEGER zero{};
    // SetEndOfFile cuts the file at the current pointer, so the pointer must be moved to offset 0
    // first.
    if (!SetFilePointerEx(handleOf(handle_), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(handleOf(handle_)))
        throwLastError("SetEndOfFile", displayPath(path_));
}

}  // namespace base
