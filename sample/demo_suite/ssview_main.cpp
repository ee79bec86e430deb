// Sample suite: stands in for the suite's screenshot viewer,
// so that its shortcut starts something real. A sample, not the real program.
#include "sample/demo_suite/sample_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const demo::SampleWindow window{L"VarnoxleSampleScreenshots", L"Varnoxle Screenshot Viewer (sample)",
                                    L"Sample screenshot viewer of the demo suite: it shows no screenshots."};
    return demo::showSampleWindow(instance, window, show);
}
