// Sample suite: stands in for the configuration program the installer runs
// after installing ("<setupdir>\update.exe" -C). It records its command line in
// update.log beside itself and configures nothing. It shows no window.
#include <windows.h>

#include "sample/demo_suite/sample_files.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        demo::appendLine(demo::besideModule(nullptr, L"update.log"), GetCommandLineW());
    } catch (...) {
        return 1;
    }
    // Long enough that an installer which does not wait would be seen not waiting.
    Sleep(300);
    return 0;
}
