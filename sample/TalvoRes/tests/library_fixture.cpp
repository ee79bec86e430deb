/*
 * Test helpers for the TalvoRes library. They find files beside the test program, write a built
 * library into a per-process temporary folder, load it and resolve its five exports. Each export
 * is wrapped so a test gets plain containers back. An export that hands data over receives a
 * pointer to a container owned by the calling method, plus a static function that appends to that
 * container. Every answer therefore lands in a local vector, and the method returns it. The
 * LoadedLibrary must stay alive while its export pointers are used.
 */
#include "sample/TalvoRes/tests/library_fixture.h"

#include <stdexcept>

#include "base/self_path.h"
#include "tools/pqpack/picture_file.h"
#include "tools/pqpack/whole_file.h"

namespace talvores_test {

namespace {

// Goes through void* so the FARPROC can become any function-pointer type. A name the DLL does not
// export gives nullptr, which complete() reports.
template <typename Proc>
Proc resolve(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// owner is the vector<wstring> that lines() passes. length is in wchar_t units, so the line need
// not be NUL-terminated, and a length of 0 yields an empty entry.
void PQRES_CALL appendLine(void* owner, const wchar_t* line, std::int32_t length) {
    static_cast<std::vector<std::wstring>*>(owner)->emplace_back(line, static_cast<std::size_t>(length));
}

// Copies all size bytes into a new element, so the picture outlives the export's own buffer.
void PQRES_CALL keepPicture(void* owner, const void* bmpFile, std::uint32_t size) {
    const auto* first = static_cast<const std::byte*>(bmpFile);
    static_cast<std::vector<std::vector<std::byte>>*>(owner)->emplace_back(first, first + size);
}

}  // namespace

std::filesystem::path programFolder() { return std::filesystem::path(base::SelfPath()).parent_path(); }

// The name includes the process id: pid 4242 with name "edge" gives <temp>\talvores-4242-edge.
// remove_all clears leftovers of an earlier run with the same id. Both calls throw
// filesystem_error on failure.
ScratchFolder::ScratchFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() /
            ("talvores-" + std::to_string(GetCurrentProcessId()) + "-" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

// Uses the error_code overload so the destructor never throws, even during stack unwinding.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path writeLibrary(const std::filesystem::path& folder, std::span<const std::byte> library) {
    const std::filesystem::path path = folder / L"TalvoRes.dll";
    pqpack::writeWholeFile(path, library);
    return path;
}

std::vector<std::byte> prebuiltLibrary() { return pqpack::readWholeFile(programFolder() / L"TalvoRes.dll"); }

resdata::Picture samplePicture(const std::string& fileName) {
    return pqpack::readPictureFile(programFolder() / fileName);
}

// Only the load itself throws. Exports that do not resolve stay nullptr, so callers must check
// complete() first.
LoadedLibrary::LoadedLibrary(const std::filesystem::path& path) : module_(LoadLibraryW(path.c_str())) {
    if (module_ == nullptr)
        throw std::runtime_error("LoadLibraryW failed with error " + std::to_string(GetLastError()));
    init = resolve<TalvoResInitProc>(module_, rescontract::kInitExport);
    freeAll = resolve<TalvoResFreeProc>(module_, rescontract::kFreeExport);
    image = resolve<GetResImageProc>(module_, rescontract::kImageExport);
    string = resolve<GetResStringProc>(module_, rescontract::kStringExport);
    strings = resolve<GetResStringsProc>(module_, rescontract::kStringsExport);
}

LoadedLibrary::~LoadedLibrary() { FreeLibrary(module_); }

LoadedLibrary::Answer LoadedLibrary::textOf(const std::wstring& key) const {
    Answer answer;
    // The buffer is prefilled with kGuard past kStringCapacity. The export only gets a pointer, so
    // any write beyond the capacity shows as a changed guard unit.
    answer.buffer.assign(rescontract::kStringCapacity + kGuardUnits, kGuard);
    answer.count = string(key.c_str(), answer.buffer.data());
    return answer;
}

std::vector<std::wstring> LoadedLibrary::lines(std::int32_t* count) const {
    std::vector<std::wstring> collected;
    PqResLineList list{&collected, &appendLine};
    // The count comes from the export's return value, independent of how many times appendLine
    // ran.
    const std::int32_t answered = strings(&list);
    if (count != nullptr) *count = answered;
    return collected;
}

std::vector<std::vector<std::byte>> LoadedLibrary::picture(const std::wstring& name) const {
    std::vector<std::vector<std::byte>> handed;
    PqResBitmap bitmap{&handed, &keepPicture};
    // The export's return value is ignored. How many times keepPicture ran (zero or one) is the
    // answer.
    image(name.c_str(), &bitmap);
    return handed;
}

}  // namespace talvores_test
