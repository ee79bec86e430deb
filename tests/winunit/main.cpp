/*
 * Runs the GoogleTest suite, first taking the fixture folder from the first argument GoogleTest
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "fixture_paths.h"

std::wstring& fixtureFolder() {
    static std::wstring folder;
    return folder;
}

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        std::wstring folder = argv[1];
        // A Unix path gains the Z: drive, so /tmp/fx becomes Z:/tmp/fx here and Z:\tmp\fx after
        // the loop below.
        if (!folder.empty() && folder.front() == L'/') folder = L"Z:" + folder;
        for (wchar_t& c : folder)
            if (c == L'/') c = L'\\';
        fixtureFolder() = folder;
    }
    return RUN_ALL_TESTS();
}
