// Sample suite: stands in for the suite's browser. It shows what it was asked
// to open (everything after "--" on its command line) and browses nothing.
#include <windows.h>

#include <algorithm>
#include <string>

#include "sample/demo_suite/command_line.h"
#include "sample/demo_suite/sample_window.h"

namespace {

// The registered command is: "<folder>\qmrbrowser.exe" -- "%1".
std::wstring requestedAddress() {
    const std::vector<std::wstring> arguments = demo::commandArguments();
    auto next = std::find(arguments.begin(), arguments.end(), L"--");
    if (next == arguments.end()) return {};
    std::wstring address;
    for (++next; next != arguments.end(); ++next) {
        if (!address.empty()) address += L' ';
        address += *next;
    }
    return address;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const std::wstring address = requestedAddress();
    const demo::SampleWindow window{
        L"VarnoxleSampleBrowser", L"Varnoxle Safe Browser (sample)",
        L"Sample browser of the demo suite: it shows what it was asked to open.\r\n\r\n" +
            (address.empty() ? std::wstring(L"(no address or file given)") : address)};
    return demo::showSampleWindow(instance, window, show);
}
