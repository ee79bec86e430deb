/*
 * Writes the product's machine-wide registry entries and its browser registration, mostly through
 * writeValues, which creates a key and writes string values into it. RegisterProduct records the
 * setup folder and GUID under package::kProductKey, gives the suite key an explicit access list
 * through SetSuiteKeyAccess, and adds an uninstall entry only when the resource library asks for
 * one. RegisterBrowser writes a ProgID with an open command, points the browser's capability keys
 * for file extensions and URL schemes at that ProgID, and lists those capabilities under
 * RegisteredApplications. A key that cannot be created is skipped along with its values, and
 * nothing is reported to the caller.
 */
#include "integration/ProductRegistry.h"

#include <aclapi.h>

#include <array>
#include <string>
#include <utility>

#include "ResUtils/resource_library.h"
#include "ResUtils/texts.h"
#include "base/win_handles.h"
#include "integration/registry.h"
#include "package/install_context.h"

namespace integration {

namespace {

constexpr wchar_t kSuiteKey[] = L"SOFTWARE\\TalvoEye";
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\uninstall\\";
constexpr wchar_t kBrowserCapabilities[] = L"SOFTWARE\\Clients\\StartMenuInternet\\qmrbrowser\\Capabilities";
constexpr wchar_t kBrowserProgId[] = L"QMRHTML";
constexpr std::array<const wchar_t*, 8> kFileAssociations{L".htm", L".html", L".pdf", L".shtml",
                                                          L".svg", L".xht", L".xhtml", L".webp"};
constexpr std::array<const wchar_t*, 2> kUrlAssociations{L"http", L"https"};

// A buffer large enough for any SID; get() returns a pointer into the object's own storage, so
// that pointer is valid only while this object lives, which is why SetSuiteKeyAccess keeps its
// three SIDs in locals until the ACL is built.
struct WellKnownSid {
    std::array<BYTE, SECURITY_MAX_SID_SIZE> bytes{};
    PSID get() { return bytes.data(); }
};

// Builds the well-known SID with no domain SID, then returns it by value, so the caller's object
// holds the bytes.
WellKnownSid wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    WellKnownSid sid;
    DWORD size = static_cast<DWORD>(sid.bytes.size());
    CreateWellKnownSid(type, nullptr, sid.get(), &size);
    return sid;
}

// One ACL entry that sets the trustee's rights outright (SET_ACCESS) and passes them on to
// subkeys; the trustee is a SID pointer, so the SID must outlive the call that builds the ACL.
EXPLICIT_ACCESSW allowAccess(PSID sid, DWORD rights) {
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = rights;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(sid);
    return entry;
}

// Writes each name/data pair into the one key, in the order given; RegisterBrowser passes an empty
// name for the open command's value.
void writeValues(HKEY root, const std::wstring& path,
                 std::initializer_list<std::pair<std::wstring, std::wstring>> values) {
    const base::RegKey key = CreateKey(root, path);
    if (!key) return;
    for (const auto& [name, data] : values) WriteString(key, name, data);
}

}  // namespace

void SetSuiteKeyAccess(HKEY key) {
    WellKnownSid system = wellKnownSid(WinLocalSystemSid);
    WellKnownSid administrators = wellKnownSid(WinBuiltinAdministratorsSid);
    WellKnownSid everyone = wellKnownSid(WinWorldSid);
    std::array<EXPLICIT_ACCESSW, 3> entries{allowAccess(system.get(), KEY_ALL_ACCESS),
                                            allowAccess(administrators.get(), KEY_ALL_ACCESS),
                                            allowAccess(everyone.get(), KEY_READ | KEY_WRITE)};
    // SetEntriesInAclW allocates the new ACL, which is freed with LocalFree once SetSecurityInfo
    // has applied it; with no old ACL passed in, the list holds only these three entries.
    PACL acl = nullptr;
    if (SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, &acl) != ERROR_SUCCESS) return;
    // PROTECTED_DACL stops the key from inheriting entries from its parent, so these three entries
    // are its whole list.
    SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                    nullptr, acl, nullptr);
    LocalFree(acl);
}

void RegisterProduct() {
    const package::InstallContext& context = package::installContext();
    const resutils::ResourceLibrary& library = resutils::resourceLibrary();
    // A value named after the product holds the setup folder, and a subkey of the same name holds
    // the GUID as puid; e.g. ProductName X gives value X in kProductKey and kProductKey\X with
    // puid.
    writeValues(HKEY_LOCAL_MACHINE, package::kProductKey, {{library.ProductName, context.SetupDir}});
    writeValues(HKEY_LOCAL_MACHINE, std::wstring(package::kProductKey) + L"\\" + library.ProductName,
                {{L"puid", library.ProductGuid}});
    // The access list is applied to the open handle, so the suite key is created first; only this
    // key gets it.
    if (const base::RegKey suite = CreateKey(HKEY_LOCAL_MACHINE, kSuiteKey)) SetSuiteKeyAccess(suite.get());
    // The product entries above are always written; the uninstall entry is written only when the
    // library asks for it.
    if (!library.RegisterUninstall) return;
    const std::wstring publisher = resutils::LookupText(L"publish");
    // Quoted: Windows runs it as a command line, and the folder may hold blanks.
    writeValues(HKEY_LOCAL_MACHINE, kUninstallKey + library.ProductName,
                {{L"DisplayName", library.ProductName},
                 {L"Contact", publisher},
                 {L"Publisher", publisher},
                 {L"UninstallString", L"\"" + context.SetupDir + L"\\uninst.exe\""},
                 {L"UrlInfoAbout", resutils::LookupText(L"url")}});
}

void RegisterBrowser() {
    // Every association below names this ProgID, and its open command passes the document quoted
    // after "--", so a path with blanks arrives as one argument.
    const std::wstring prog = kBrowserProgId;
    writeValues(HKEY_CLASSES_ROOT, prog + L"\\Application", {{L"ApplicationName", resutils::resourceLibrary().BrowserName}});
    writeValues(HKEY_CLASSES_ROOT, prog + L"\\shell\\open\\command",
                {{L"", L"\"" + package::installContext().BrowserDir + L"\\qmrbrowser.exe\" -- \"%1\""}});
    // Each extension and scheme becomes a value whose data is the ProgID; a key that cannot be
    // created skips its whole list.
    if (const base::RegKey files = CreateKey(HKEY_LOCAL_MACHINE, std::wstring(kBrowserCapabilities) + L"\\FileAssociations"))
        for (const wchar_t* extension : kFileAssociations) WriteString(files, extension, prog);
    if (const base::RegKey urls = CreateKey(HKEY_LOCAL_MACHINE, std::wstring(kBrowserCapabilities) + L"\\URLAssociations"))
        for (const wchar_t* scheme : kUrlAssociations) WriteString(urls, scheme, prog);
    writeValues(HKEY_LOCAL_MACHINE, L"SOFTWARE\\RegisteredApplications",
                {{L"qmrbrowser", L"Software\\Clients\\StartMenuInternet\\qmrbrowser\\Capabilities"}});
}

}  // namespace integration
