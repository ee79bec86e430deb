// Sample suite: stands in for the suite's uninstaller,
// so that its shortcut starts something real. A sample, not the real program.
#include "sample/demo_suite/sample_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const demo::SampleWindow window{L"VarnoxleSampleUninstall", L"Uninstall Varnoxle Family Guard (sample)",
                                    L"Sample uninstaller of the demo suite: it removes nothing."};
    return demo::showSampleWindow(instance, window, show);
}
