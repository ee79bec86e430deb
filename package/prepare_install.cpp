/*
 * Fills the shared install context in stages: system folders and the work directory first, then
 * the trailer found in the running executable, then paths taken from the resource library's texts
 * and an earlier installation recorded in the registry. PrepareInstall runs these stages in an
 * order that matters. ChooseWorkDir resets the trailer and reads ProgramFilesDir, which
 * expandProgramFiles later puts in place of the $pf placeholder. The library copy must also be
 * written into WorkDir before the library is bound. Every function reads and writes the one object
 * returned by installContext().
 */
#include "package/prepare_install.h"

#include <windows.h>

#include <filesystem>

#include "ResUtils/resource_library.h"
#include "ResUtils/texts.h"
#include "ResUtils/xputils.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path_attributes.h"
#include "base/wide.h"
#include "base/win_handles.h"
#include "package/install_context.h"
#include "base/self_path.h"

namespace package {

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t kProgramFilesValue[] = L"ProgramFilesDir";
constexpr wchar_t kSetupDirKey[] = L"setupdir";
constexpr wchar_t kBrowserDirKey[] = L"qmrbrowserdir";
constexpr wchar_t kProgramFilesPlaceholder[] = L"$pf";
constexpr std::size_t kWindowsDirCapacity = 256;

std::wstring windowsDirectory() {
    wchar_t buffer[kWindowsDirCapacity] = {};
    const UINT length = GetWindowsDirectoryW(buffer, kWindowsDirCapacity);
    // GetWindowsDirectoryW returns 0 on failure and, when the buffer is too small, the size it
    // needs, which is at least the capacity; both cases give an empty string.
    return std::wstring(buffer, length < kWindowsDirCapacity ? length : 0);
}

// Opens an existing key below HKEY_LOCAL_MACHINE in the 32-bit view.
base::RegKey openMachineKey(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return {};
    return base::RegKey(key);
}

std::optional<std::wstring> readStringValue(const base::RegKey& key, const std::wstring& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // The first query gave the data size in bytes; one extra unit leaves room for a terminator the
    // stored data may lack, and the wcslen below trims at the first zero, so data with or without
    // its terminator yields the same text.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    value.resize(std::wcslen(value.c_str()));
    return value;
}

std::wstring withoutTrailingDelimiters(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

std::wstring expandProgramFiles(std::wstring text) {
    std::u16string value = base::u16(text);
    // Replaces the $pf placeholder with the Program Files folder that ReadSystemFolders read; when
    // that read failed the folder is empty.
    xputils::ReplacePlaceholder(value, base::u16(kProgramFilesPlaceholder), base::u16(installContext().ProgramFilesDir));
    return base::wide(value);
}

// The library copy is written anew; a file that cannot be replaced counts as a
// failed write, which is ignored.
bool writeLibraryCopy(std::span<const std::byte> library) {
    try {
        base::File copy = base::File::createReplacing(libraryCopyPath());
        copy.write(library);
        return true;
    } catch (const base::SystemError&) {
        return false;
    }
}

void detectExistingInstallation() {
    InstallContext& context = installContext();
    const base::RegKey key = openMachineKey(kProductKey);
    if (!key) return;
    const auto folder = readStringValue(key, resutils::resourceLibrary().ProductName);
    if (!folder) return;
    // The registry value only counts when it names a folder that exists; otherwise SetupDir keeps
    // the value PrepareInstall derived from the texts.
    context.UpgradeInstall = base::IsFolder(*folder);
    if (context.UpgradeInstall) context.SetupDir = withoutTrailingDelimiters(*folder);
}

}  // namespace

void InitStartupPaths() {
    std::wstring folder = windowsDirectory();
    // Ensures one backslash before the file name: C:\Windows gives C:\Windows\Retafte.bmp, and an
    // empty directory gives \Retafte.bmp.
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    installContext().RetafteBmpPath = folder + L"Retafte.bmp";
}

void ReadSystemFolders() {
    InstallContext& context = installContext();
    context.WindowsDir = windowsDirectory();
    if (const base::RegKey key = openMachineKey(kCurrentVersionKey))
        context.ProgramFilesDir = readStringValue(key, kProgramFilesValue).value_or(L"");
}

void ChooseWorkDir() {
    InstallContext& context = installContext();
    ReadSystemFolders();
    context.WorkDir = context.WindowsDir;
    std::error_code error;
    const std::wstring temp = context.WindowsDir + L"\\temp";
    std::filesystem::create_directories(temp, error);
    // create_directories reports no error when the folder already exists, so an existing
    // WindowsDir\temp is used too; otherwise WorkDir stays WindowsDir.
    if (!error && base::IsFolder(temp)) context.WorkDir = temp;
    // Cleared so that a run whose trailer is not found ends with no package magic, and
    // PrepareInstall then returns false.
    context.Trailer = PackageTrailer{};
    context.PayloadDirectory.fill(std::byte{0});
}

void ReadPackageTrailer() {
    InstallContext& context = installContext();
    const base::File self = base::File::openForRead(base::SelfPath());
    const auto found = findTrailer(self);
    if (!found) return;
    context.Trailer = found->trailer;
    context.LicenseText = readLicense(self, context.Trailer);
    // A library part that runs past the end of the file raises from readLibrary, which lies
    // outside the catch in writeLibraryCopy.
    if (context.Trailer.librarySize > 0) context.LibraryWritten = writeLibraryCopy(readLibrary(self, context.Trailer));
}

bool PrepareInstall() {
    InstallContext& context = installContext();
    ChooseWorkDir();
    ReadPackageTrailer();
    if (!context.Trailer.hasPackageMagic()) return false;
    // Only a library this run wrote is trusted: anyone may drop files in the temp folder.
    if (context.LibraryWritten) resutils::BindResourceLibrary(context.WorkDir);
    context.SetupDir = expandProgramFiles(resutils::LookupText(kSetupDirKey));
    context.BrowserDir = expandProgramFiles(resutils::LookupText(kBrowserDirKey));
    // Built from the SetupDir the texts give; detectExistingInstallation below may replace
    // SetupDir but leaves this path as it is.
    context.RadozorBmpPath = context.SetupDir + L"\\Radozor.bmp";
    detectExistingInstallation();
    return true;
}

}  // namespace package
