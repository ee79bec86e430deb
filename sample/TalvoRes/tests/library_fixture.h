#pragma once
// Loads a resource library the way the installer does and collects what its
// exports hand over through the caller's own list and bitmap.
#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "ResUtils/res_contract.h"
#include "sample/TalvoRes/res_data.h"

namespace talvores_test {

// The folder of this test program, where the build puts TalvoRes.dll, its
// pictures and texts.txt.
std::filesystem::path programFolder();

// A fresh folder under the temporary folder, removed with its contents.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes the library as folder\TalvoRes.dll and yields that path.
std::filesystem::path writeLibrary(const std::filesystem::path& folder, std::span<const std::byte> library);
std::vector<std::byte> prebuiltLibrary();
resdata::Picture samplePicture(const std::string& fileName);

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::filesystem::path& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool complete() const { return init && freeAll && image && string && strings; }

    TalvoResInitProc init = nullptr;
    TalvoResFreeProc freeAll = nullptr;
    GetResImageProc image = nullptr;
    GetResStringProc string = nullptr;
    GetResStringsProc strings = nullptr;

    struct Answer {
        std::int32_t count = 0;
        std::wstring buffer;  // all kStringCapacity units and a guard band after them
    };
    // GetResString into a buffer of kStringCapacity units, followed by guard units.
    Answer textOf(const std::wstring& key) const;
    // The entries GetResStrings appends to a fresh list, and the count it yields.
    std::vector<std::wstring> lines(std::int32_t* count = nullptr) const;
    // Every picture GetResImage hands over for the name (none, or one).
    std::vector<std::vector<std::byte>> picture(const std::wstring& name) const;

private:
    HMODULE module_ = nullptr;
};

inline constexpr std::size_t kGuardUnits = 16;
inline constexpr wchar_t kGuard = L'\x2591';

}  // namespace talvores_test
