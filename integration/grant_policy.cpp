/*
 * Classifies paths as executable code by their extension and builds the cacls command that grants
 * an account change access to a path.
 */
#include "integration/grant_policy.h"

#include <array>

#include "ResUtils/xputils.h"

namespace integration {

namespace {

constexpr std::array<std::u16string_view, 15> kExecutableExtensions{
    u".exe", u".dll", u".sys", u".drv", u".ocx", u".cpl", u".scr", u".com",
    u".msi", u".bat", u".cmd", u".ps1", u".vbs", u".js",  u".chm"};

}  // namespace

bool IsExecutableCode(std::u16string_view path) {
    // Windows drops trailing dots and blanks from a file name: "x.dll." is x.dll.
    path = path.substr(0, path.find_last_not_of(u". ") + 1);
    const std::size_t dot = path.find_last_of(u'.');
    const std::size_t slash = path.find_last_of(u"\\/:");
    // A dot before the last separator belongs to a folder, e.g. C:\a.b\file has no extension; "\",
    // "/" and ":" all count as separators.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return false;
    // The extension keeps its dot and is compared without ASCII case, so .EXE matches .exe.
    const std::u16string_view extension = path.substr(dot);
    for (const std::u16string_view code : kExecutableExtensions)
        if (xputils::equalsIgnoringAsciiCase(extension, code)) return true;
    return false;
}

std::u16string GrantCommandLine(std::u16string_view path, std::u16string_view account) {
    // E.g. path C:\S and account Users give: cacls.exe "C:\S" /g "Users":c /e, where /e edits the
    // list rather than replacing it and :c grants change access.
    std::u16string command = u"cacls.exe \"";
    command.append(path).append(u"\" /g \"").append(account).append(u"\":c /e");
    return command;
}

}  // namespace integration
