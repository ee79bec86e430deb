/*
 * Installer entry point. It limits DLL search to the system, lets only one instance run through a
 * named mutex, and prepares the install. It then writes the parsed command line into the shared
 * install context and, for silent or reboot-continuation runs, performs the install without a
 * wizard. Any exception ends in an error box and exit code 1.
 */
#include <windows.h>

#include <exception>

#include "ResUtils/resource_library.h"
#include "base/dll_search.h"
#include "base/self_path.h"
#include "base/utf.h"
#include "base/wide.h"
#include "integration/BaseFun.h"
#include "integration/FinishInstall.h"
#include "package/extract_files.h"
#include "package/install_context.h"
#include "package/prepare_install.h"
#include "setup/command_line.h"
#include "setup/exit_codes.h"

namespace {

constexpr wchar_t kMutexName[] = L"MUTEX_TALVOSETUP";
constexpr wchar_t kErrorCaption[] = L"Application Error";

// Slot 0 is replaced by the program's own path rather than the command line's text. An empty
// command line still gets a slot 0, so readCommandLine can start at 1.
std::vector<std::u16string> parameters() {
    std::vector<std::u16string> result = setup::splitParameters(base::u16(GetCommandLineW()));
    if (result.empty()) result.emplace_back();
    result[0] = base::u16(base::SelfPath());
    return result;
}

void applyCommandLine(const setup::CommandLine& commandLine) {
    package::InstallContext& context = package::installContext();
    context.SilentMode = commandLine.mode == setup::RunMode::Silent;
    context.RebootContinuation = commandLine.mode == setup::RunMode::RebootContinuation;
    context.ResultFile = base::wide(commandLine.resultFile);
    // Without a path parameter, the context's SetupDir is left as it was.
    if (commandLine.setupDir) context.SetupDir = base::wide(*commandLine.setupDir);
}

// The caller chooses the code: 2 for a reboot continuation, 0 for a silent run.
int installWithoutWizard(int exitCode) {
    package::RunInstallStep(nullptr);
    integration::FinishInstall();
    return exitCode;
}

int run() {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    // Held until the process ends; another installer is already running.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) return setup::kExitOk;
    if (!package::PrepareInstall()) return setup::kExitOk;
    // Runs after PrepareInstall; the context's UpgradeInstall then decides whether a "path"
    // parameter is honoured.
    const setup::CommandLine commandLine =
        setup::readCommandLine(parameters(), package::installContext().UpgradeInstall);
    applyCommandLine(commandLine);
    switch (commandLine.mode) {
        case setup::RunMode::RebootContinuation: return installWithoutWizard(setup::kExitContinuation);
        case setup::RunMode::Silent: return installWithoutWizard(setup::kExitOk);
        case setup::RunMode::Interactive: break;
    }
    // The wizard arrives later; an interactive start ends here for now.
    return setup::kExitOk;
}

void showError(const char* what) {
    // Text that fails UTF-8 conversion falls back to the generic message.
    const std::u16string text = base::utf8ToUtf16(what).value_or(u"An unexpected error ended the installation.");
    MessageBoxW(nullptr, base::wide(text).c_str(), kErrorCaption, MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Done first, before anything below can load a library.
    base::RestrictDllSearchToSystem();
    // Lives through the whole function, including the catch paths, so the release happens on every
    // return.
    const resutils::ResourceLibraryRelease releaseOnExit;
    try {
        package::InitStartupPaths();
        integration::LookupEveryoneName();
        return run();
    } catch (const std::exception& error) {
        showError(error.what());
    } catch (...) {
        showError("An unexpected error ended the installation.");
    }
    // Reached only after an exception has been shown.
    return setup::kExitError;
}
