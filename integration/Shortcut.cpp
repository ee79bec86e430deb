/*
 * Creates a shell link through the shell's IShellLinkW object and saves it with IPersistFile,
 * inside a COM apartment held for the call. ComScope pairs CoInitialize with CoUninitialize, and
 * ComPtr releases each interface when it leaves scope. The apartment is declared before both
 * interfaces, so they are released before it closes.
 */
#include "integration/Shortcut.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include "ResUtils/xputils.h"
#include "base/path_attributes.h"
#include "base/wide.h"

namespace integration {

namespace {

// One COM apartment for the duration of a call.
class ComScope {
public:
    ComScope() { CoInitialize(nullptr); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() { CoUninitialize(); }
};

// Owns one interface pointer: out() and outVoid() expose the slot for a creating call to fill, and
// the destructor calls Release once; copying is disabled so no pointer is released twice.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (pointer_) pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    Interface** out() { return &pointer_; }
    void** outVoid() { return reinterpret_cast<void**>(&pointer_); }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace

void CreateShortcut(const std::wstring& target, const std::wstring& link, int iconIndex, const std::wstring& arguments) {
    // An existing file at the link path is left as it is, whatever it points to.
    if (base::PathExists(link)) return;
    const ComScope com;
    ComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shellLink.outVoid())))
        return;
    shellLink->SetPath(target.c_str());
    // The working directory is the target's folder, taken from its path by FolderPart.
    shellLink->SetWorkingDirectory(base::wide(xputils::FolderPart(base::u16(target))).c_str());
    shellLink->SetIconLocation(target.c_str(), iconIndex);
    shellLink->SetArguments(arguments.c_str());
    ComPtr<IPersistFile> file;
    // Save with TRUE makes the link path the file's current name; when IPersistFile cannot be
    // obtained, nothing is written.
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, file.outVoid()))) file->Save(link.c_str(), TRUE);
}

}  // namespace integration
