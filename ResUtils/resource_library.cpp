/*
 * Keeps the single process-wide ResourceLibrary and binds or releases it. BindResourceLibrary
 * loads the DLL from a folder, resolves its five exports, calls TalvoResInit and then reads the
 * identity texts through LookupText, which depends on the entry points just filled in. A library
 * missing any export is unloaded at once, so whenever bound() is true every entry point is
 * non-null. ReleaseResourceLibrary calls TalvoResFree only while a module is loaded, then drops
 * the pointers and the module.
 */
#include "ResUtils/resource_library.h"

#include "ResUtils/texts.h"
#include "base/dll_search.h"
#include "base/win_proc.h"

namespace resutils {

namespace {

constexpr wchar_t kNameKey[] = L"name";
constexpr wchar_t kBrowserNameKey[] = L"browsername";
constexpr wchar_t kGuidKey[] = L"guid";
constexpr wchar_t kSchoolKey[] = L"school";
// RegisterUninstall is set only when the "school" value equals this text exactly.
constexpr wchar_t kUninstallEdition[] = L"2";

void resolveEntryPoints(ResourceLibrary& library) {
    const HMODULE module = library.module.get();
    library.TalvoResInit = base::ProcAddress<TalvoResInitProc>(module, rescontract::kInitExport);
    library.TalvoResFree = base::ProcAddress<TalvoResFreeProc>(module, rescontract::kFreeExport);
    library.GetResImage = base::ProcAddress<GetResImageProc>(module, rescontract::kImageExport);
    library.GetResString = base::ProcAddress<GetResStringProc>(module, rescontract::kStringExport);
    library.GetResStrings = base::ProcAddress<GetResStringsProc>(module, rescontract::kStringsExport);
}

bool hasEveryEntryPoint(const ResourceLibrary& library) {
    return library.TalvoResInit && library.TalvoResFree && library.GetResImage && library.GetResString &&
           library.GetResStrings;
}

void clearEntryPoints(ResourceLibrary& library) {
    library.TalvoResInit = nullptr;
    library.TalvoResFree = nullptr;
    library.GetResImage = nullptr;
    library.GetResString = nullptr;
    library.GetResStrings = nullptr;
}

}  // namespace

ResourceLibrary& resourceLibrary() {
    // A function-local static, built on the first call and shared by every caller.
    static ResourceLibrary library;
    return library;
}

void BindResourceLibrary(const std::wstring& folder) {
    ResourceLibrary& library = resourceLibrary();
    std::wstring path = folder;
    // A separator is added only when missing; an empty folder yields the bare file name.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += rescontract::kLibraryFileName;

    // Pointers are cleared before the old module is unloaded so none keeps pointing into a freed
    // library, and the old one is freed before the new one is loaded.
    clearEntryPoints(library);
    library.module.reset();
    library.module.reset(base::LoadLibraryFromPath(path));
    if (!library.module) return;
    resolveEntryPoints(library);
    if (!hasEveryEntryPoint(library)) {
        clearEntryPoints(library);
        library.module.reset();
        return;
    }
    // Init must run before the lookups below, since LookupText calls GetResString.
    library.TalvoResInit();
    library.ProductName = LookupText(kNameKey);
    library.BrowserName = LookupText(kBrowserNameKey);
    library.ProductGuid = LookupText(kGuidKey);
    library.RegisterUninstall = LookupText(kSchoolKey) == kUninstallEdition;
}

void ReleaseResourceLibrary() {
    ResourceLibrary& library = resourceLibrary();
    if (library.bound()) library.TalvoResFree();
    clearEntryPoints(library);
    library.module.reset();
    library.ProductName.clear();
    library.BrowserName.clear();
    library.ProductGuid.clear();
}

}  // namespace resutils
