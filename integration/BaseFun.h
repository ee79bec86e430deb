#pragma once
// Starting programs, the running suite server, the Everyone account.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace integration {

inline constexpr wchar_t kServerWindowClass[] = L"TTalvoEyeSvr";

// The local name of the well-known account S-1-1-0, looked up once at start-up.
std::wstring& EveryoneName();
void LookupEveryoneName();

// Handles the window messages that are waiting, so that a window stays alive
// during long work on the one thread.
void ProcessMessages();

// Starts a command line with a show state; with `wait`, returns only after the
// program ended, handling window messages every 500 ms meanwhile. A given
// `program` path is what runs; otherwise the command line's first token names it.
bool StartProcess(const std::wstring& commandLine, WORD showState, bool wait, const std::wstring& program = {});

// A Windows tool (cacls.exe, Icacls.exe, netsh.exe) in the system folder. Started
// by bare name, a copy planted beside the installer or in the temp folder, where
// the restart continuation runs from, would run first, with the installer's rights.
std::wstring SystemToolPath(std::wstring_view fileName);

// Starts and blocks until the program ends; its exit code, or -1 when it
// cannot be started. A command line of any length is passed whole.
std::int32_t RunAndWait(const std::wstring& commandLine, WORD showState);

// The running suite server's window, or null.
HWND FindServerWindow();

// Lets Everyone change a data file (hidden cacls, not waited for); executable
// code and folders get no grant.
void GrantEveryoneAccess(const std::wstring& path);

void EnablePrivilege(const wchar_t* name);

}  // namespace integration
