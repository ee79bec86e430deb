#pragma once
// Files the sample programs keep beside themselves: logs and the service's test switches.
#include <windows.h>

#include <string>
#include <string_view>

namespace demo {

// The folder of `module` (null: the running executable) with `name` appended.
std::wstring besideModule(HMODULE module, std::wstring_view name);

bool fileExists(const std::wstring& path);

// Appends `line` and CR LF as UTF-8; the file is created when missing.
// Raises base::SystemError when the file cannot be opened or written.
void appendLine(const std::wstring& path, std::wstring_view line);

}  // namespace demo
