#include "base/self_path.h"

#include "base/error.h"

namespace base {

std::wstring ModulePath(HMODULE module) {
    // Paths may exceed MAX_PATH; grow until the name fits.
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throwLastError("GetModuleFileNameW", module ? "a loaded module" : "the running executable");
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace base
