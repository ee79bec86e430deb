#pragma once
// The one small window every sample program of the demo suite shows.
#include <windows.h>

#include <string>

namespace demo {

struct SampleWindow {
    const wchar_t* className;
    const wchar_t* title;
    std::wstring text;
    // The WM_QUIT code posted when the window is closed.
    int closeCode = 0;
};

// Registers the class and opens the window; raises base::SystemError on failure.
HWND openSampleWindow(HINSTANCE instance, const SampleWindow& window, int show);

// Serves messages until WM_QUIT; its code.
int runMessageLoop();

// Opens the window and serves it until it is closed; for wWinMain to return.
int showSampleWindow(HINSTANCE instance, const SampleWindow& window, int show);

}  // namespace demo
