#pragma once
// The manifest: one entry per line, "name | source | flags".
//   - The first '|' ends the name and the last '|' starts the flags, so a
//     source path may itself hold '|'. Blanks around each field are dropped;
//     blanks inside names and paths are kept.
//   - Empty lines and lines whose first non-blank character is '#' are skipped.
//   - UTF-8 (a leading byte order mark is allowed); CRLF line ends are accepted.
//   - A relative source path is taken from the manifest's folder.
//   - Flags: a decimal number 0..255 (4 keeps a file that already exists).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pqpack {

struct ManifestEntry {
    std::u16string name;
    std::filesystem::path source;
    std::uint8_t flags = 0;
    std::size_t line = 0;
};

inline constexpr std::u16string_view kLicenseEntryName = u"license";

// Raises FormatError naming `origin` and the line for the first bad line.
std::vector<ManifestEntry> parseManifest(std::string_view text, const std::filesystem::path& folder,
                                         std::string_view origin);

std::vector<ManifestEntry> readManifest(const std::filesystem::path& path);

// Why the installer could not place a file of this name; nullopt when it can.
std::optional<std::string> nameProblem(std::u16string_view name);

}  // namespace pqpack
