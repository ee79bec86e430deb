// Sample suite: stands in for the suite's activity log viewer,
// so that its shortcut starts something real. A sample, not the real program.
#include "sample/demo_suite/sample_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const demo::SampleWindow window{L"VarnoxleSampleLogView", L"Varnoxle Activity Log (sample)",
                                    L"Sample log viewer of the demo suite: it lists no activity."};
    return demo::showSampleWindow(instance, window, show);
}
