/*
 * Last step of an install, driven by the shared install context. The optional result file is
 * written first. Then either a restart is prepared, by removing services and drivers per a plan
 * and scheduling the installer copy in RunOnce, or the suite is registered in full. Registration
 * runs a configured command, makes shortcuts, records the product, sets access rights and the
 * firewall port, and then installs the browser registration, service and drivers before notifying
 * the service.
 */
#include "integration/FinishInstall.h"

#include <windows.h>

#include "ResUtils/texts.h"
#include "ResUtils/xputils.h"
#include "base/file.h"
#include "base/wide.h"
#include "integration/BaseFun.h"
#include "integration/ProductRegistry.h"
#include "integration/Shortcuts.h"
#include "integration/SuiteService.h"
#include "integration/SystemAccess.h"
#include "integration/UIsWIN64.h"
#include "integration/UTlvDrv.h"
#include "integration/finish_rules.h"
#include "integration/registry.h"
#include "package/install_context.h"

namespace integration {

namespace {

constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kRunOnceValue[] = L"pqinst";
constexpr wchar_t kConfigKey[] = L"config";

void writeResultFile(const std::wstring& path, bool rebootPending) {
    const std::string content = ResultFileContent(rebootPending);
    // createAlways truncates any earlier result file, so only this run's content remains.
    base::File file = base::File::createAlways(path);
    file.write(std::as_bytes(std::span(content)));
}

void RemoveForRestart() {
    // The plan depends on the version check; each step names a service or driver and how it is
    // removed.
    for (const RemovalStep& step : RestartRemovalPlan(IsVersion6Or10())) {
        const std::wstring name = base::wide(step.name);
        switch (step.operation) {
            case ServiceRemoval::Delete: DeleteDriver(name); break;
            case ServiceRemoval::StopAndDelete: StopAndDeleteDriver(name); break;
            case ServiceRemoval::RemoveSuiteService: RemoveSuiteService(); break;
        }
    }
}

void ScheduleContinuation() {
    const package::InstallContext& context = package::installContext();
    const base::RegKey key = CreateKey(HKEY_LOCAL_MACHINE, kRunOnceKey);
    // Without the RunOnce key, no continuation is scheduled and no error is raised.
    if (!key) return;
    // The RunOnce value holds a command line that runs the installer copy with the setup folder.
    WriteString(key, kRunOnceValue,
                base::wide(ContinuationCommandLine(base::u16(package::installerCopyPath()), base::u16(context.SetupDir))));
}

void RunConfigCommand() {
    std::u16string command = base::u16(resutils::LookupText(kConfigKey));
    // Missing config text means no command; otherwise $setupdir is replaced with the setup folder
    // and the command is waited on while messages are handled.
    if (command.empty()) return;
    xputils::ReplacePlaceholder(command, u"$setupdir", base::u16(package::installContext().SetupDir));
    StartProcess(base::wide(command), SW_SHOW, true);
}

void RegisterSuite() {
    const package::InstallContext& context = package::installContext();
    RunConfigCommand();
    CreateShortcuts(context.SetupDir, context.BrowserDir);
    RegisterProduct();
    GrantAccessRights();
    SetLowIntegrityFiles();
    OpenFirewallPort();
    // Every program started from here on, the service program included, starts in the setup folder.
    SetCurrentDirectoryW(context.SetupDir.c_str());
    RegisterBrowser();
    InstallSuiteService();
    InstallDrivers();
    NotifySuiteService();
}

}  // namespace

void FinishInstall() {
    const package::InstallContext& context = package::installContext();
    // The result file is written before either branch, so it exists even when a restart follows.
    if (!context.ResultFile.empty()) writeResultFile(context.ResultFile, context.RebootPending);
    if (context.RebootPending) {
        RemoveForRestart();
        ScheduleContinuation();
        return;
    }
    RegisterSuite();
}

}  // namespace integration
