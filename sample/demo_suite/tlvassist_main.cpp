// Sample suite: stands in for the assist program that every suite shortcut
// starts. Its argument, a number 0..7, selects the program to open; it opens
// that program from the recorded setup folder, or by name when the setup
// folder holds no such file (control.exe is the system's own).
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "sample/demo_suite/assist_targets.h"
#include "sample/demo_suite/command_line.h"
#include "sample/demo_suite/sample_files.h"

namespace {

constexpr wchar_t kTitle[] = L"Varnoxle assist (sample)";

int complain(const std::wstring& text) {
    MessageBoxW(nullptr, (L"Sample assist program of the demo suite.\r\n\r\n" + text).c_str(), kTitle,
                MB_OK | MB_ICONWARNING);
    return 1;
}

bool open(const std::wstring& program, const std::wstring& folder) {
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", program.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::wstring> arguments = demo::commandArguments();
    const auto target = arguments.empty() ? std::nullopt : demo::assistTarget(arguments.front());
    if (!target) return complain(L"Start it with a number from 0 to 7.");
    const auto folder = demo::recordedSetupFolder();
    if (!folder) return complain(L"The suite's setup folder is not recorded.");
    std::wstring program = *folder + L"\\" + std::wstring(*target);
    if (!demo::fileExists(program)) program = *target;
    if (!open(program, *folder)) return complain(L"Could not open " + program + L".");
    return 0;
}
