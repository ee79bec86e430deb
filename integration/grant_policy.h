#pragma once
// Which installed paths the Everyone account may change, and the command that
// grants it. Executable code and folders are never opened to every account:
// replacing them would let any local user run code as SYSTEM or remove the
// protection.
#include <string>
#include <string_view>

namespace integration {

bool IsExecutableCode(std::u16string_view path);

// cacls edits the access list (/e) and grants change rights (:c) on one path.
std::u16string GrantCommandLine(std::u16string_view path, std::u16string_view account);

}  // namespace integration
