/*
 * Thin wrappers over the Win32 registry calls, every one opening keys in the 32-bit view
 * (KEY_WOW64_32KEY). CreateKey hands back an owning RegKey or an empty one, WriteString throws on
 * failure, and DeleteMachineTree removes a subtree and stays silent about what it cannot delete.
 */
#include "integration/registry.h"

#include "base/error.h"
#include "base/utf.h"
#include "base/wide.h"

namespace integration {

base::RegKey CreateKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    // A failure returns an empty RegKey instead of throwing, so the result must be checked before
    // use.
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    return base::RegKey(key);
}

void WriteString(const base::RegKey& key, const std::wstring& name, const std::wstring& value) {
    // The byte count includes the terminating null that REG_SZ expects: a 5-character value gives
    // (5 + 1) * 2 = 12 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    if (status != ERROR_SUCCESS)
        throw base::SystemError("RegSetValueExW", "the registry value \"" + base::utf16ToUtf8(base::u16(name)) + "\"",
                                static_cast<std::uint32_t>(status));
}

void DeleteMachineTree(const std::wstring& path) {
    // The child is the part after the last backslash: for SOFTWARE\varnoxle the parent is SOFTWARE
    // and the child is varnoxle.
    const std::size_t split = path.find_last_of(L'\\');
    const std::wstring parentPath = path.substr(0, split);
    const std::wstring child = path.substr(split + 1);
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parentPath.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &parent) !=
        ERROR_SUCCESS)
        return;
    const base::RegKey owner(parent);
    // Both deletes run in the 32-bit view, and their results are ignored.
    RegDeleteTreeW(owner.get(), child.c_str());
    RegDeleteKeyExW(owner.get(), child.c_str(), KEY_WOW64_32KEY, 0);
}

}  // namespace integration
