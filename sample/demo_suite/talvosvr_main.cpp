// Sample suite: stands in for the suite's server. The installer finds it by
// its window class and asks it to quit with WM_QUIT 1000; any other quit code
// is not meant for it, so the server keeps serving.
#include <windows.h>

#include "base/error.h"
#include "sample/demo_suite/sample_window.h"

namespace {

constexpr WPARAM kServerQuitCode = 1000;

int serveUntilAskedToQuit() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) return 1;
        if (got == 0) {
            if (message.wParam == kServerQuitCode) return 0;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // Closing the window ends the server the same way the installer does.
    const demo::SampleWindow window{L"TTalvoEyeSvr", L"Varnoxle Family Guard (sample)",
                                    L"Sample server of the demo suite: it guards nothing.",
                                    static_cast<int>(kServerQuitCode)};
    try {
        demo::openSampleWindow(instance, window, show);
    } catch (const base::SystemError&) {
        return 1;
    }
    return serveUntilAskedToQuit();
}
