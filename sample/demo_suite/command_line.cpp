// Sample suite: command-line splitting shared by the demo programs.
#include "sample/demo_suite/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "base/win_handles.h"

namespace demo {
namespace {

// CommandLineToArgvW's array is released with LocalFree.
void freeArguments(LPWSTR* arguments) noexcept { LocalFree(arguments); }
using ArgumentList = base::UniqueResource<LPWSTR*, std::intptr_t{0}, freeArguments>;

}  // namespace

// CommandLineToArgvW returns null on failure, and the loop condition then yields an empty result.
// Index 0 is the program name, so copying starts at 1.
std::vector<std::wstring> commandArguments() {
    int count = 0;
    const ArgumentList arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::wstring> result;
    for (int index = 1; arguments && index < count; ++index) result.emplace_back(arguments.get()[index]);
    return result;
}

}  // namespace demo
