#pragma once
// Texts, messages, sections and pictures from the bound resource library.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/win_handles.h"

namespace resutils {

inline constexpr UINT kInfoBox = MB_ICONINFORMATION;
inline constexpr UINT kQuestionBox = MB_ICONQUESTION | MB_YESNO;

// The text of a key; empty when no library is bound or the key is missing.
std::wstring LookupText(std::wstring_view key);
// A message key: looked up with one blank in front.
std::wstring LookupMessage(std::wstring_view key);
// The message formatted with "%s" arguments, "<br>" made a line break.
std::wstring FormatMessageText(std::wstring_view key, const std::vector<std::wstring>& arguments = {});
void ShowInfoMessage(HWND owner, std::wstring_view key, const std::wstring& caption);
int ShowMessageBox(HWND owner, const std::wstring& caption, const std::wstring& text, UINT type);

// Every line of the library's text; empty when unbound.
std::vector<std::wstring> LibraryLines();
// The non-blank lines of a section; empty when unbound or missing.
std::vector<std::wstring> ReadSection(std::wstring_view name);
// A named picture as a bitmap; none when unbound or missing.
base::GdiObject LoadResBitmap(std::wstring_view name);

}  // namespace resutils
