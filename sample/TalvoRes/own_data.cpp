/*
 * Finds the file of the module this code is linked into and reads its last kFooterSize bytes for a
 * resource data footer. When there is one, it reads the whole block the footer announces and
 * parses it.
 */
#include "sample/TalvoRes/own_data.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/file.h"
#include "base/self_path.h"

namespace talvores {

namespace {

// Any address inside this module names the module.
const int moduleAnchor = 0;

HMODULE ownModule() {
    HMODULE module = nullptr;
    // Looking up by an address inside the module yields this library rather than the executable
    // that loaded it; the unchanged reference count means the handle needs no release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleAnchor), &module))
        base::throwLastError("GetModuleHandleExW", "the resource library");
    return module;
}

std::vector<std::byte> readBytes(const base::File& file, std::uint64_t offset, std::size_t count) {
    std::vector<std::byte> bytes(count);
    file.readExactAt(offset, bytes);
    return bytes;
}

}  // namespace

resdata::Contents readOwnData() {
    const base::File file = base::File::openForRead(base::ModulePath(ownModule()));
    const std::uint64_t size = file.size();
    if (size < resdata::kFooterSize) return {};
    const auto footer = readBytes(file, size - resdata::kFooterSize, resdata::kFooterSize);
    const std::optional<std::uint32_t> blockSize = resdata::blockSizeFromFooter(footer);
    if (!blockSize) return {};
    // A claimed size beyond the file cannot be read; blockSizeFromFooter has already rejected
    // sizes below the smallest block.
    if (*blockSize > size)
        throw base::FormatError("resource data block claims " + std::to_string(*blockSize) + " bytes in " +
                                base::displayPath(file.path()) + " of " + std::to_string(size));
    return resdata::parse(readBytes(file, size - *blockSize, *blockSize));
}

}  // namespace talvores
