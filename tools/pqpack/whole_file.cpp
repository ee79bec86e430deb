/*
 * Reads a file whole into memory, and writes one by way of a ".partial" sibling that is renamed
 * into place.
 */
#include "tools/pqpack/whole_file.h"

#include <limits>

#include "base/error.h"
#include "base/file.h"

namespace pqpack {

std::vector<std::byte> readWholeFile(const std::filesystem::path& path) {
    const base::File file = base::File::openForRead(path);
    const std::uint64_t size = file.size();
    // This only fails where size_t is narrower than 64 bits.
    if (size > std::numeric_limits<std::size_t>::max())
        throw base::FormatError(base::displayPath(path) + " is too large to read into memory");
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    file.readExactAt(0, bytes);
    return bytes;
}

void writeWholeFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    try {
        {
            base::File file = base::File::createAlways(partial);
            file.write(bytes);
        }
        std::filesystem::rename(partial, path);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

}  // namespace pqpack
