/*
 * Platform-neutral parts of File: path text for error messages, moves that hand the handle over
 * and leave the source at -1 so only one object closes it, closing on destruction, and an exact
 * read that turns a short readAt into a FormatError.
 */
#include "base/error.h"
#include "base/file.h"

namespace base {

std::string displayPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

File::File(File&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) { other.handle_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        other.handle_ = -1;
    }
    return *this;
}

File::~File() { close(); }

void File::readExactAt(std::uint64_t offset, std::span<std::byte> into) const {
    if (readAt(offset, into) != into.size())
        throw FormatError("read past the end of " + displayPath(path_) + " at offset " + std::to_string(offset));
}

}  // namespace base
