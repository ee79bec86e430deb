#pragma once
#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

namespace pqpack {

std::vector<std::byte> readWholeFile(const std::filesystem::path& path);

// Writes a sibling file first and renames it over `path`, so a failure never
// leaves a half-written file under the final name.
void writeWholeFile(const std::filesystem::path& path, std::span<const std::byte> bytes);

}  // namespace pqpack
