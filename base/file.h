#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace base {

std::string displayPath(const std::filesystem::path& path);

// An open file, closed when destroyed. Reads are positional so that one
// open file can serve several readers; writes go to the current end.
class File {
public:
    // Others may read the file meanwhile, but not write it.
    static File openForRead(const std::filesystem::path& path);
    // A new, empty file, opened for reading and writing and shared with nobody;
    // an existing file of that name is emptied.
    static File createAlways(const std::filesystem::path& path);
    // Removes whatever has that name (a link itself, never its target) and
    // creates a new file exclusively, so that nothing planted under the name is
    // reused. Read-write, shared with nobody.
    static File createReplacing(const std::filesystem::path& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    std::uint64_t size() const;
    // Reads up to into.size() bytes at offset; fewer only at the end of the file.
    std::size_t readAt(std::uint64_t offset, std::span<std::byte> into) const;
    // Reads exactly into.size() bytes at offset or raises an error.
    void readExactAt(std::uint64_t offset, std::span<std::byte> into) const;
    void write(std::span<const std::byte> bytes);
    // Empties the file and writes from its start again.
    void truncate();
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    File(std::intptr_t handle, std::filesystem::path path) noexcept : handle_(handle), path_(std::move(path)) {}
    void close() noexcept;

    std::intptr_t handle_;
    std::filesystem::path path_;
};

}  // namespace base
