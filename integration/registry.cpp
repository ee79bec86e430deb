#include "integration/registry.h"

#include "base/error.h"

namespace integration {

namespace {

std::string narrow(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), bytes, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

}  // namespace

base::RegKey CreateKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    return base::RegKey(key);
}

void WriteString(const base::RegKey& key, const std::wstring& name, const std::wstring& value) {
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    if (status != ERROR_SUCCESS)
        throw base::SystemError("RegSetValueExW", "the registry value \"" + narrow(name) + "\"",
                                static_cast<std::uint32_t>(status));
}

void DeleteMachineTree(const std::wstring& path) {
    const std::size_t split = path.find_last_of(L'\\');
    const std::wstring parentPath = path.substr(0, split);
    const std::wstring child = path.substr(split + 1);
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parentPath.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &parent) !=
        ERROR_SUCCESS)
        return;
    const base::RegKey owner(parent);
    RegDeleteTreeW(owner.get(), child.c_str());
    RegDeleteKeyExW(owner.get(), child.c_str(), KEY_WOW64_32KEY, 0);
}

}  // namespace integration
