// Sample suite: a top-level window holding one static text.
#include "sample/demo_suite/sample_window.h"

#include "base/error.h"

namespace demo {
namespace {

// Child-control ID of the static text. fitText finds the text again through GetDlgItem with this
// ID, so the two must agree.
constexpr int kTextId = 1;
// Gap in pixels kept between the client edge and the text on every side.
constexpr int kMargin = 12;

// Stretches the text over the client area minus the margin on each side. For example, a 400 by 150
// client area gives a 376 by 126 text placed at (12, 12). TRUE makes the moved control repaint.
void fitText(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    MoveWindow(GetDlgItem(window, kTextId), kMargin, kMargin, client.right - 2 * kMargin,
               client.bottom - 2 * kMargin, TRUE);
}

LRESULT CALLBACK sampleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // lpCreateParams is the SampleWindow pointer that openSampleWindow passed to
        // CreateWindowExW.
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* sample = static_cast<const SampleWindow*>(create->lpCreateParams);
        // Keeps the close code in the window's user data because `sample` need not outlive
        // openSampleWindow. WM_DESTROY reads the code back from there.
        SetWindowLongPtrW(window, GWLP_USERDATA, sample->closeCode);
        // Created with zero size; the fitText call at the end of WM_CREATE gives it its real size.
        const HWND text = CreateWindowExW(0, L"STATIC", sample->text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                                          0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                                          create->hInstance, nullptr);
        // Gives the text the stock GUI font. FALSE skips a redraw, since the text is sized and
        // painted afterwards.
        SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        fitText(window);
        return 0;
    }
    case WM_SIZE:
        // Each resize refits the text, so it keeps its margin as the window changes size.
        fitText(window);
        return 0;
    case WM_DESTROY:
        // The posted code becomes the WM_QUIT wParam that runMessageLoop returns, for example 1000
        // for the server sample.
        PostQuitMessage(static_cast<int>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

HWND openSampleWindow(HINSTANCE instance, const SampleWindow& sample, int show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = sampleWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = sample.className;
    // RegisterClassW fails when the class name is already registered in this process, so each
    // className can be opened once per process.
    if (!RegisterClassW(&windowClass)) base::throwLastError("RegisterClassW", "sample window class");
    // The text is read while the window is created, so `sample` need not outlive this call.
    const HWND window = CreateWindowExW(0, sample.className, sample.title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                        CW_USEDEFAULT, 480, 200, nullptr, nullptr, instance,
                                        const_cast<SampleWindow*>(&sample));
    if (!window) base::throwLastError("CreateWindowExW", "sample window");
    ShowWindow(window, show);
    UpdateWindow(window);
    return window;
}

// Returns 1 when GetMessageW fails. Otherwise it returns the WM_QUIT wParam, which is the
// closeCode posted at WM_DESTROY.
int runMessageLoop() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW returns -1 on failure, so that case is tested before any other value is
        // treated as a message.
        if (got == -1) return 1;
        if (got == 0) return static_cast<int>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int showSampleWindow(HINSTANCE instance, const SampleWindow& window, int show) {
    try {
        // The handle is not kept; the window lives until it is closed, and its WM_DESTROY ends the
        // loop below.
        openSampleWindow(instance, window, show);
    } catch (const base::SystemError&) {
        // Without a window the text still reaches the user.
        MessageBoxW(nullptr, window.text.c_str(), window.title, MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    return runMessageLoop();
}

}  // namespace demo
