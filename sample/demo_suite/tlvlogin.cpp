// Sample suite: stands in for the suite's login library. ChangePass keeps a
// salted SHA-256 record of the guardian password in guardian.pwd beside the
// library (see password_record.h); the password itself is never written.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/file.h"
#include "sample/demo_suite/password_record.h"
#include "sample/demo_suite/sample_files.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr std::int32_t kStored = 0;
constexpr std::int32_t kEmptyPassword = 1;
constexpr std::int32_t kNotStored = 2;

HMODULE thisLibrary() { return reinterpret_cast<HMODULE>(&__ImageBase); }

void storeRecord(const std::string& record) {
    const std::filesystem::path path = demo::besideModule(thisLibrary(), L"guardian.pwd");
    base::File file = base::File::createAlways(path);
    file.write(std::as_bytes(std::span(record)));
}

}  // namespace

// The suite keeps one password, the guardian's; `which` follows the callers'
// convention (the installer passes 0) and selects nothing here.
extern "C" std::int32_t __stdcall ChangePass(std::int32_t /*which*/, const wchar_t* password) {
    if (password == nullptr || *password == L'\0') return kEmptyPassword;
    try {
        storeRecord(demo::makePasswordRecord(password));
        return kStored;
    } catch (...) {
        // No exception may cross into the caller.
        return kNotStored;
    }
}
