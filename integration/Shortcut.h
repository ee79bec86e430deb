#pragma once
// Shell links, written through the shell's own link object.
#include <string>

namespace integration {

// Creates the link unless a file exists at its path; every failure is silent.
void CreateShortcut(const std::wstring& target, const std::wstring& link, int iconIndex, const std::wstring& arguments);

}  // namespace integration
