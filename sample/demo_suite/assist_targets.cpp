// Sample suite: the assist program's number table and setup-folder lookup.
#include "sample/demo_suite/assist_targets.h"

#include <windows.h>

#include <array>
#include <cstdint>

#include "base/win_handles.h"

namespace demo {
namespace {

// Positions match the icon indexes the installer gives the suite's shortcuts.
constexpr std::array<std::wstring_view, 8> kTargets = {
    L"control.exe", L"uninst.exe", L"help.chm", L"tlvsetu1.exe",
    L"logview.exe", L"ssview.exe", L"talvosvr.exe", L"update.exe",
};

constexpr wchar_t kProductKey[] = L"SOFTWARE\\varnoxle";
constexpr wchar_t kProductName[] = L"Varnoxle Family Guard";

}  // namespace

// Accepts exactly one digit from 0 to 7 and uses it as the index: "3" gives "tlvsetu1.exe", while
// "8", "03" or "" give nullopt.
std::optional<std::wstring_view> assistTarget(std::wstring_view number) {
    if (number.size() != 1 || number[0] < L'0' || number[0] > L'7') return std::nullopt;
    return kTargets[static_cast<std::size_t>(number[0] - L'0')];
}

// Reads the value in two calls: the first passes no buffer and gets the size in bytes, and the
// second fills a buffer of that many wchar_t units.
std::optional<std::wstring> recordedSetupFolder() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const base::RegKey key(opened);
    DWORD bytes = 0;
    if (RegGetValueW(key.get(), nullptr, kProductName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring folder(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key.get(), nullptr, kProductName, RRF_RT_REG_SZ, nullptr, folder.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The byte count includes the terminator, so the string is cut at the first NUL. An empty
    // value counts as nothing recorded.
    folder.resize(wcsnlen(folder.c_str(), folder.size()));
    if (folder.empty()) return std::nullopt;
    return folder;
}

}  // namespace demo
