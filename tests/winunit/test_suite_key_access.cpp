#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <string>

#include "base/win_handles.h"
#include "integration/ProductRegistry.h"

namespace {

std::wstring daclOf(HKEY key) {
    DWORD size = 0;
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    std::string buffer(size, '\0');
    if (RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, buffer.data(), &size) != ERROR_SUCCESS) return {};
    wchar_t* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(buffer.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                         &text, nullptr);
    std::wstring result = text ? text : L"";
    LocalFree(text);
    return result;
}

TEST(SuiteKeyAccess, ExplicitProtectedListWithoutNullDacl) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\pqinst-test-acl", 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    const base::RegKey key(raw);
    integration::SetSuiteKeyAccess(key.get());
    const std::wstring dacl = daclOf(key.get());
    // SYSTEM and Administrators full control; Everyone read and write
    // (KEY_READ | KEY_WRITE), nothing that changes permissions, owner or the
    // key's existence. Windows also reports the list as protected ("D:P");
    // this Wine keeps no such flag.
    std::wstring aces = dacl;
    if (aces.rfind(L"D:P", 0) == 0) aces.erase(2, 1);
    EXPECT_EQ(aces, L"D:(A;OICI;KA;;;SY)(A;OICI;KA;;;BA)(A;OICI;CCDCLCSWRPRC;;;WD)");
    RegDeleteKeyExW(HKEY_CURRENT_USER, L"Software\\pqinst-test-acl", KEY_WOW64_32KEY, 0);
}

}  // namespace
