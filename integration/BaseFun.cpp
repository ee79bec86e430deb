/*
 * Windows helpers for the installer. launch starts a process and returns an owning process handle,
 * which is either waited on with window messages handled in between or blocked on outright. Other
 * helpers find system tools by full path, find the suite server window, grant Everyone access
 * through cacls, and enable token privileges. EveryoneName is shared state filled by
 * LookupEveryoneName and read by GrantEveryoneAccess; until the lookup succeeds, the grant passes
 * an empty name.
 */
#include "integration/BaseFun.h"

#include <vector>

#include "base/error.h"
#include "base/path_attributes.h"
#include "base/win_handles.h"
#include "base/wide.h"
#include "integration/grant_policy.h"

namespace integration {

namespace {

// Each started program gets its own console rather than sharing the installer's.
constexpr DWORD kCreationFlags = NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE;
// Milliseconds that StartProcess waits between rounds of message handling.
constexpr DWORD kMessageSlice = 500;

// CreateProcessW may write into the command line, so it gets a copy.
base::UniqueHandle launch(const std::wstring& commandLine, WORD showState, const std::wstring& program = {}) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showState;
    PROCESS_INFORMATION process{};
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    const wchar_t* application = program.empty() ? nullptr : program.c_str();
    // On failure the default owner, holding null, is returned and tests false.
    if (!CreateProcessW(application, writable.data(), nullptr, nullptr, FALSE, kCreationFlags, nullptr, nullptr,
                        &startup, &process))
        return {};
    // Waiting and reading the exit code need only the process handle, so the thread handle is
    // closed at once.
    CloseHandle(process.hThread);
    return base::UniqueHandle(process.hProcess);
}

}  // namespace

std::wstring& EveryoneName() {
    // A function-local static, so the string exists whenever it is first used, whatever the
    // initialization order of other files.
    static std::wstring name;
    return name;
}

void LookupEveryoneName() {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID raw = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &raw)) return;
    const base::SidHandle sid(raw);
    DWORD nameSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use{};
    // This first call only reports the buffer sizes needed, terminators included; its failure is
    // expected.
    LookupAccountSidW(nullptr, sid.get(), nullptr, &nameSize, nullptr, &domainSize, &use);
    if (nameSize == 0 || domainSize == 0) return;
    std::wstring name(nameSize, L'\0');
    std::wstring domain(domainSize, L'\0');
    if (!LookupAccountSidW(nullptr, sid.get(), name.data(), &nameSize, domain.data(), &domainSize, &use)) return;
    // The buffer was sized with room for a terminator; cutting at the first null drops it.
    name.resize(name.find(L'\0') == std::wstring::npos ? name.size() : name.find(L'\0'));
    EveryoneName() = name;
}

void ProcessMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave the quit request for the message loop that owns it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool StartProcess(const std::wstring& commandLine, WORD showState, bool wait, const std::wstring& program) {
    const base::UniqueHandle process = launch(commandLine, showState, program);
    if (!process) return false;
    if (!wait) return true;
    while (WaitForSingleObject(process.get(), kMessageSlice) == WAIT_TIMEOUT) ProcessMessages();
    return true;
}

std::int32_t RunAndWait(const std::wstring& commandLine, WORD showState) {
    const base::UniqueHandle process = launch(commandLine, showState);
    if (!process) return -1;
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    // The DWORD exit code is read as signed, so 0xFFFFFFFF comes back as -1, the same value as a
    // failed start.
    return static_cast<std::int32_t>(exitCode);
}

std::wstring SystemToolPath(std::wstring_view fileName) {
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(folder.data(), MAX_PATH);
    // A length of MAX_PATH or more means the folder name did not fit, and it is treated like a
    // zero return.
    if (length == 0 || length >= MAX_PATH) base::throwLastError("GetSystemDirectoryW", "the system folder");
    folder.resize(length);
    return folder + L'\\' + std::wstring(fileName);
}

HWND FindServerWindow() { return FindWindowW(kServerWindowClass, nullptr); }

void GrantEveryoneAccess(const std::wstring& path) {
    // Folders and files that IsExecutableCode accepts return here without starting anything.
    if (base::IsFolder(path) || IsExecutableCode(base::u16(path))) return;
    // cacls is started hidden and not waited for, so the grant may still be running when this
    // returns.
    StartProcess(base::wide(GrantCommandLine(base::u16(path), base::u16(EveryoneName()))), SW_HIDE, false,
                 SystemToolPath(L"cacls.exe"));
}

void EnablePrivilege(const wchar_t* name) {
    HANDLE raw = nullptr;
    // Each failure returns quietly, leaving the privilege unchanged.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &raw)) return;
    const base::UniqueHandle token(raw);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid);
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof privileges, nullptr, nullptr);
}

}  // namespace integration
