/*
 * A move-only owner, UniqueResource, is parameterized by the handle type, the integer that means
 * no handle, and the function that frees it. Aliases pair each Windows handle kind with its
 * release call. reset frees the current handle, if valid, before storing the new one, while
 * release gives up ownership without freeing. Moving leaves the source holding the invalid value,
 * so the destructor of a moved-from owner does nothing.
 */
#pragma once
// Owners for Windows handles: each closes its handle exactly once.
#include <windows.h>

#include <cstdint>
#include <utility>

namespace base {

template <typename Handle, auto Invalid, auto Close>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(Handle handle) noexcept : handle_(handle) {}
    UniqueResource(UniqueResource&& other) noexcept : handle_(std::exchange(other.handle_, invalid())) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        // Taking over another owner's handle frees whatever this one held first; a self-move is
        // skipped, because reset would otherwise close the handle it is about to keep.
        if (this != &other) reset(std::exchange(other.handle_, invalid()));
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != invalid(); }
    void reset(Handle handle = invalid()) noexcept {
        if (handle_ != invalid()) Close(handle_);
        handle_ = handle;
    }
    Handle release() noexcept { return std::exchange(handle_, invalid()); }

private:
    // The sentinel is a template integer, so one template serves both 0 and -1; it is cast to the
    // handle type each time it is compared or stored.
    static Handle invalid() noexcept { return reinterpret_cast<Handle>(Invalid); }
    Handle handle_ = invalid();
};

inline void closeHandle(HANDLE h) noexcept { CloseHandle(h); }
inline void closeKey(HKEY h) noexcept { RegCloseKey(h); }
inline void freeModule(HMODULE h) noexcept { FreeLibrary(h); }
inline void closeService(SC_HANDLE h) noexcept { CloseServiceHandle(h); }
inline void deleteObject(HGDIOBJ h) noexcept { DeleteObject(h); }
inline void freeSid(PSID h) noexcept { FreeSid(h); }

// Kernel handles use null or INVALID_HANDLE_VALUE for "none" depending on the call.
using UniqueHandle = UniqueResource<HANDLE, std::intptr_t{0}, closeHandle>;
using UniqueFileHandle = UniqueResource<HANDLE, std::intptr_t{-1}, closeHandle>;
using RegKey = UniqueResource<HKEY, std::intptr_t{0}, closeKey>;
using LibraryModule = UniqueResource<HMODULE, std::intptr_t{0}, freeModule>;
using ServiceHandle = UniqueResource<SC_HANDLE, std::intptr_t{0}, closeService>;
using GdiObject = UniqueResource<HGDIOBJ, std::intptr_t{0}, deleteObject>;
using SidHandle = UniqueResource<PSID, std::intptr_t{0}, freeSid>;

}  // namespace base
