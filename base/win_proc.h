#pragma once
#include <windows.h>

namespace base {

// An export of a loaded module as its real function type; null when the
// module or the export is missing.
template <typename Proc>
Proc ProcAddress(HMODULE module, const char* name) {
    if (!module) return nullptr;
    // GetProcAddress yields a generic function pointer; the caller names the real type.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace base
