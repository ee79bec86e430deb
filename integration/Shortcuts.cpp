/*
 * Builds the suite's shortcuts from two resource sections of "link=target" lines. Link names may
 * hold $group, $desktop and $name, which expandLink replaces with the common Programs folder plus
 * the product name, the common desktop and the product name. Each link from the "shortcut" section
 * runs one assist program, named by its assist= line, and passes it an icon index; links from the
 * browser section point at targets with the setup and browser folders filled in. CreateShortcuts
 * makes the group folder before any link is saved.
 */
#include "integration/Shortcuts.h"

#include <shlobj.h>
#include <windows.h>

#include <filesystem>

#include "ResUtils/resource_library.h"
#include "ResUtils/texts.h"
#include "ResUtils/xputils.h"
#include "base/path_attributes.h"
#include "base/wide.h"
#include "integration/Shortcut.h"
#include "integration/finish_rules.h"

namespace integration {

namespace {

constexpr wchar_t kShortcutSection[] = L"shortcut";
constexpr wchar_t kBrowserShortcutSection[] = L"qmrbrowsershortcut";
constexpr char16_t kAssistKey[] = u"assist";
constexpr char16_t kLinkExtension[] = u".lnk";

// Computed once per call by linkFolders and shared by each expandLink in that call.
struct LinkFolders {
    std::wstring group;    // the common Programs folder and the product's name
    std::wstring desktop;  // the common desktop
};

// Empty when the shell cannot resolve the folder; FALSE means the folder is not created.
std::wstring specialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? std::wstring(path) : std::wstring();
}

LinkFolders linkFolders() {
    return {specialFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + resutils::resourceLibrary().ProductName,
            specialFolder(CSIDL_COMMON_DESKTOPDIRECTORY)};
}

std::wstring expandLink(std::u16string link, const LinkFolders& folders) {
    xputils::ReplacePlaceholder(link, u"$group", base::u16(folders.group));
    xputils::ReplacePlaceholder(link, u"$desktop", base::u16(folders.desktop));
    xputils::ReplacePlaceholder(link, u"$name", base::u16(resutils::resourceLibrary().ProductName));
    return base::wide(link);
}

// The text after "=" on the first line whose part before "=" matches assist, ignoring ASCII case;
// empty when there is none, which makes CreateAssistShortcuts do nothing.
std::u16string assistProgram(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines) {
        std::u16string rest = base::u16(line);
        if (xputils::equalsIgnoringAsciiCase(xputils::SplitFirst(rest, u'='), kAssistKey)) return rest;
    }
    return {};
}

}  // namespace

void CreateAssistShortcuts(const std::vector<std::wstring>& lines) {
    const std::u16string assist = assistProgram(lines);
    if (assist.empty()) return;
    const LinkFolders folders = linkFolders();
    for (const std::wstring& line : lines) {
        std::u16string target = base::u16(line);
        // The assist line's link, assist.lnk, holds no backslash, so the check below skips it, as
        // it does any link name that is not a path; e.g. $group\Help=help.chm gives link
        // $group\Help.lnk and icon index 2.
        std::u16string link = xputils::SplitFirst(target, u'=') + kLinkExtension;
        if (link.find(u'\\') == std::u16string::npos) continue;
        const int index = ShortcutIconIndex(target);
        // Each link runs the assist program and passes the index, e.g. "2", as its only argument.
        CreateShortcut(base::wide(assist), expandLink(link, folders), index, std::to_wstring(index));
    }
}

void CreateShortcuts(std::wstring setupDir, const std::wstring& browserDir) {
    // Dropping a trailing backslash lets a target written as $setupdir\x.exe get a single
    // separator.
    if (!setupDir.empty() && setupDir.back() == L'\\') setupDir.pop_back();
    const LinkFolders folders = linkFolders();
    std::error_code ignored;  // a missing group folder shows as links not created
    if (!base::IsFolder(folders.group)) std::filesystem::create_directories(folders.group, ignored);
    CreateAssistShortcuts(resutils::ReadSection(kShortcutSection));
    // Here .lnk is added after expansion, and targets take $setupdir and $qmrbrowserdir; each such
    // link uses icon 0 and no arguments, and lines with nothing before "=" are skipped.
    for (const std::wstring& line : resutils::ReadSection(kBrowserShortcutSection)) {
        std::u16string target = base::u16(line);
        const std::u16string link = xputils::SplitFirst(target, u'=');
        if (link.empty()) continue;
        xputils::ReplacePlaceholder(target, u"$setupdir", base::u16(setupDir));
        xputils::ReplacePlaceholder(target, u"$qmrbrowserdir", base::u16(browserDir));
        CreateShortcut(base::wide(target), expandLink(link, folders) + base::wide(kLinkExtension), 0, L"");
    }
}

}  // namespace integration
