// Sample suite: the service side of tlvsrv.exe. It does no guarding; it
// reports its states and records every control code in tlvsrv.log beside
// itself, so that tests can see what the installer sent.
//
// Two files beside the program hold it in a pending state, for the
// installer's waiting tests: "tlvsrv.hang-start" keeps it starting forever,
// "tlvsrv.hang-stop" keeps it stopping forever after control code 135.
#include "sample/demo_suite/service_runner.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "base/win_handles.h"
#include "sample/demo_suite/sample_files.h"
#include "sample/demo_suite/service_identity.h"

namespace demo {
namespace {

constexpr DWORD kPendingWaitHintMs = 3000;
constexpr DWORD kPendingReportIntervalMs = 1000;

class SuiteService {
public:
    void run() {
        status_ = RegisterServiceCtrlHandlerExW(kServiceName, &SuiteService::handleControl, this);
        if (!status_) return;
        stopRequested_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!stopRequested_) {
            report(SERVICE_STOPPED);
            return;
        }
        if (switchPresent(L"tlvsrv.hang-start")) startForever();
        report(SERVICE_RUNNING);
        log(L"running");
        WaitForSingleObject(stopRequested_.get(), INFINITE);
        log(L"stopped");
        report(SERVICE_STOPPED);
    }

private:
    static DWORD WINAPI handleControl(DWORD control, DWORD, LPVOID, LPVOID context) {
        return static_cast<SuiteService*>(context)->onControl(control);
    }

    DWORD onControl(DWORD control) {
        log(std::to_wstring(control));
        switch (control) {
        case kNotifyControl:
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        case kStopControl:
            if (switchPresent(L"tlvsrv.hang-stop")) {
                report(SERVICE_STOP_PENDING);
                return NO_ERROR;
            }
            stop();
            return NO_ERROR;
        case SERVICE_CONTROL_STOP:
            stop();
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
        }
    }

    void stop() {
        report(SERVICE_STOP_PENDING);
        SetEvent(stopRequested_.get());
    }

    // While START_PENDING the Service Control Manager refuses every control
    // code, so nothing but killing the process ends this.
    [[noreturn]] void startForever() {
        log(L"start pending");
        for (;;) {
            report(SERVICE_START_PENDING);
            Sleep(kPendingReportIntervalMs);
        }
    }

    void report(DWORD state) {
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
        SERVICE_STATUS status{};
        status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        status.dwCurrentState = state;
        status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
        status.dwWin32ExitCode = NO_ERROR;
        // A growing checkpoint tells the manager a pending state still makes progress.
        status.dwCheckPoint = pending ? ++checkpoint_ : 0;
        status.dwWaitHint = pending ? kPendingWaitHintMs : 0;
        SetServiceStatus(status_, &status);
    }

    static bool switchPresent(const wchar_t* name) {
        try {
            return fileExists(besideModule(nullptr, name));
        } catch (...) {
            return false;
        }
    }

    static void log(const std::wstring& line) noexcept {
        try {
            appendLine(besideModule(nullptr, L"tlvsrv.log"), line);
        } catch (...) {
            // The log serves the tests only; the service goes on without it.
        }
    }

    SERVICE_STATUS_HANDLE status_ = nullptr;
    base::UniqueHandle stopRequested_;
    std::atomic<DWORD> checkpoint_ = 0;
};

void WINAPI serviceMain(DWORD, LPWSTR*) {
    // Static: the manager may still call the handler while serviceMain returns.
    static SuiteService service;
    service.run();
}

}  // namespace

bool runSuiteService() {
    // The table wants a writable name.
    std::wstring name = kServiceName;
    const SERVICE_TABLE_ENTRYW table[] = {{name.data(), serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) != FALSE;
}

}  // namespace demo
