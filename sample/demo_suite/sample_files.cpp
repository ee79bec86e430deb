// Sample suite: shared file helpers of the demo programs.
#include "sample/demo_suite/sample_files.h"

#include <cstdint>

#include "base/error.h"
#include "base/self_path.h"
#include "base/utf.h"
#include "base/wide.h"
#include "base/win_handles.h"

namespace demo {

// The erase keeps the trailing backslash. A path with no backslash makes npos + 1 wrap to 0, so
// only name remains.
std::wstring besideModule(HMODULE module, std::wstring_view name) {
    std::wstring path = base::ModulePath(module);
    path.erase(path.find_last_of(L'\\') + 1);
    return path.append(name);
}

// A directory of that name counts as not existing.
bool fileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// With FILE_APPEND_DATA as the only write right, each write lands at the current end of the file.
// OPEN_ALWAYS creates the file when missing. A short write is reported as an error like a failed
// one.
void appendLine(const std::wstring& path, std::wstring_view line) {
    const std::string bytes = base::utf16ToUtf8(base::u16(line)) + "\r\n";
    // Readers may look at the log while a sample still writes to it.
    const base::UniqueFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) base::throwLastError("CreateFileW", base::utf16ToUtf8(base::u16(path)));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        base::throwLastError("WriteFile", base::utf16ToUtf8(base::u16(path)));
}

}  // namespace demo
