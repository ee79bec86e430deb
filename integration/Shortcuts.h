#pragma once
// The suite's shortcuts, from the library's "shortcut" and "qmrbrowsershortcut" sections.
#include <string>
#include <vector>

namespace integration {

void CreateShortcuts(std::wstring setupDir, const std::wstring& browserDir);
void CreateAssistShortcuts(const std::vector<std::wstring>& lines);

}  // namespace integration
