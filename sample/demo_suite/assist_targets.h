#pragma once
// What the assist program opens: the suite's shortcuts pass a number that
// selects one of the suite's programs, in the order of the shortcut icons.
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// The program name of a shortcut number 0..7; nullopt for any other text.
std::optional<std::wstring_view> assistTarget(std::wstring_view number);

// The folder the suite was installed into, as the installer recorded it
// (HKLM\SOFTWARE\varnoxle, 32-bit view, value named after the product);
// nullopt when nothing is recorded.
std::optional<std::wstring> recordedSetupFolder();

}  // namespace demo
