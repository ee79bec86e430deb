#pragma once
// Registry keys in the 32-bit view, the one the 32-bit installer sees.
#include <windows.h>

#include <string>

#include "base/win_handles.h"

namespace integration {

// Opens with full access, creating the key when missing; none when that fails.
base::RegKey CreateKey(HKEY root, const std::wstring& path);

// Writes a REG_SZ value; a failure raises an error naming the value.
void WriteString(const base::RegKey& key, const std::wstring& name, const std::wstring& value);

// Deletes a key below HKEY_LOCAL_MACHINE with its subkeys; a missing key is passed over.
void DeleteMachineTree(const std::wstring& path);

}  // namespace integration
