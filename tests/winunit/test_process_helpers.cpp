/*
 * Checks the integration library's process and system probes on a real Windows session. RunAndWait
 * is tested on exit codes and launch failures, and StartProcess on its wait flag and its separate
 * program argument. Further tests cover the system tool path, the Everyone name and version
 * probes, and finding the server window by its class. The fixture tests run recorder.exe from the
 * fixture folder and read the commands.log they expect it to leave there.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixture_paths.h"
#include "integration/BaseFun.h"
#include "integration/UIsWIN64.h"

namespace {

using integration::RunAndWait;
using integration::StartProcess;

// Running through cmd.exe lets the tests use shell builtins such as exit and redirection to nul.
std::wstring cmd(const std::wstring& arguments) { return L"cmd.exe /c " + arguments; }

TEST(RunAndWait, YieldsTheExitCodeOrMinusOne) {
    EXPECT_EQ(RunAndWait(cmd(L"exit 0"), SW_HIDE), 0);
    EXPECT_EQ(RunAndWait(cmd(L"exit 7"), SW_HIDE), 7);
    // A program that ends with 4294967295 looks like one that could not start.
    EXPECT_EQ(RunAndWait(cmd(L"exit -1"), SW_HIDE), -1);
    EXPECT_EQ(RunAndWait(L"C:\\no\\such\\program.exe", SW_HIDE), -1);
}

TEST(RunAndWait, PassesALongCommandLineWhole) {
    const std::wstring log = fixtureFolder() + L"\\commands.log";
    // Removes any log left by an earlier run, so the line read below can only come from this run.
    DeleteFileW(log.c_str());
    const std::wstring argument(400, L'x');
    ASSERT_EQ(RunAndWait(L"\"" + fixture(L"recorder.exe") + L"\" " + argument, SW_HIDE), 0);
    std::ifstream in{std::filesystem::path(log)};
    std::string line;
    std::getline(in, line);
    // A search rather than an equality test, since the logged command line also starts with the
    // quoted recorder path.
    EXPECT_NE(line.find(std::string(400, 'x')), std::string::npos);
    DeleteFileW(log.c_str());
}

TEST(StartProcess, WaitsOnlyWhenAsked) {
    using clock = std::chrono::steady_clock;
    EXPECT_FALSE(StartProcess(L"C:\\no\\such\\program.exe", SW_HIDE, true));
    auto started = clock::now();
    // ping -n 3 sends three echoes about a second apart, so it runs for roughly two seconds;
    // returning in under 1.5 s shows that no wait took place.
    ASSERT_TRUE(StartProcess(cmd(L"ping -n 3 127.0.0.1 > nul"), SW_HIDE, false));
    EXPECT_LT(clock::now() - started, std::chrono::milliseconds(1500));
    started = clock::now();
    ASSERT_TRUE(StartProcess(cmd(L"ping -n 3 127.0.0.1 > nul"), SW_HIDE, true));
    EXPECT_GE(clock::now() - started, std::chrono::milliseconds(1500));
}

TEST(StartProcess, RunsTheGivenProgramWhateverTheCommandLineNames) {
    const std::wstring log = fixtureFolder() + L"\\commands.log";
    DeleteFileW(log.c_str());
    // The fourth argument chooses the program to run. The command line names cacls.exe, yet
    // recorder.exe runs and must log that command line unchanged.
    ASSERT_TRUE(StartProcess(L"cacls.exe \"C:\\x.ini\"", SW_HIDE, true, fixture(L"recorder.exe")));
    std::ifstream in{std::filesystem::path(log)};
    std::string line;
    std::getline(in, line);
    // getline splits only on '\n', so a CRLF line ending leaves a '\r' that would spoil the
    // comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, "cacls.exe \"C:\\x.ini\"");
    DeleteFileW(log.c_str());
}

TEST(SystemToolPath, NamesTheToolInTheSystemFolder) {
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    EXPECT_EQ(integration::SystemToolPath(L"netsh.exe"), std::wstring(system) + L"\\netsh.exe");
}

TEST(Probes, EveryoneAndWindows) {
    integration::LookupEveryoneName();
    EXPECT_EQ(integration::EveryoneName(), L"Everyone");
    // A 64-bit build can only run on 64-bit Windows.
    EXPECT_TRUE(integration::IsWin64());
    const integration::WindowsVersion version = integration::RealWindowsVersion();
    // This holds on any version: the probe must agree with the major number that
    // RealWindowsVersion reports.
    EXPECT_EQ(integration::IsVersion6Or10(), version.major == 6 || version.major == 10);
    EXPECT_GE(version.major, 5u);
}

TEST(Probes, ServerWindowByClassOnly) {
    // Before this test registers the class and creates its window, no window of that class is
    // expected.
    EXPECT_EQ(integration::FindServerWindow(), nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = integration::kServerWindowClass;
    RegisterClassW(&windowClass);
    // The title is arbitrary, because the lookup must match on the class name alone.
    const HWND window = CreateWindowExW(0, integration::kServerWindowClass, L"any title", WS_OVERLAPPED, 0, 0, 10, 10,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(integration::FindServerWindow(), window);
    DestroyWindow(window);
}

}  // namespace
