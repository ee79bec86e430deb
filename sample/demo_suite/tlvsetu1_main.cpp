// Sample suite: stands in for the suite's settings program,
// so that its shortcut starts something real. A sample, not the real program.
#include "sample/demo_suite/sample_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const demo::SampleWindow window{L"VarnoxleSampleSettings", L"Varnoxle Family Guard Settings (sample)",
                                    L"Sample settings program of the demo suite: it changes nothing."};
    return demo::showSampleWindow(instance, window, show);
}
