/*
 * Reads and parses the manifest, a text file listing each payload entry as name, source path and
 * flags, into ManifestEntry values. parseManifest splits the text into lines and hands each one to
 * parseLine, which checks the name through nameProblem and resolves the source against the
 * manifest's folder. It then rejects names that clash once ASCII case is folded. A FormatError for
 * a line is rethrown with the origin and line number in front, and readManifest adds the
 * manifest's path to file-system errors.
 */
#include "tools/pqpack/manifest.h"

#include <algorithm>
#include <map>

#include "base/error.h"
#include "base/file.h"
#include "base/utf.h"
#include "package/payload_directory.h"

namespace pqpack {

namespace {

constexpr char kSeparator = '|';
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // Blanks are spaces and tabs only; "  a b \t" becomes "a b".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool isSkipped(std::string_view line) {
    const std::string_view content = trimmed(line);
    return content.empty() || content.front() == '#';
}

std::string inQuotes(std::u16string_view name) {
    std::string text(1, '\'');
    text += base::utf16ToUtf8(name);
    return text += '\'';
}

// Windows compares names without regard to case; ASCII folding catches the usual slips.
std::u16string foldedCase(std::u16string_view name) {
    std::u16string folded(name);
    // Only A to Z are folded, so "DIR\File" and "dir\file" clash, while names that differ in the
    // case of non-ASCII letters do not.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    return folded;
}

std::uint8_t parseFlags(std::string_view text) {
    unsigned value = 0;
    bool valid = !text.empty();
    for (const char digit : text) {
        // Once a character fails, valid stays false and the loop stops. Checking after every digit
        // stops the value before it can overflow: "256" fails at its last digit, while "0255"
        // passes as 255.
        valid = valid && digit >= '0' && digit <= '9';
        if (!valid) break;
        value = value * 10 + static_cast<unsigned>(digit - '0');
        valid = value <= 255;
    }
    if (!valid) throw base::FormatError("flags '" + std::string(text) + "' must be a decimal number from 0 to 255");
    return static_cast<std::uint8_t>(value);
}

std::u16string parseName(std::string_view text) {
    const auto name = base::utf8ToUtf16(text);
    if (!name) throw base::FormatError("the name is not valid UTF-8");
    if (auto problem = nameProblem(*name)) throw base::FormatError(*problem);
    return *name;
}

ManifestEntry parseLine(std::string_view line, const std::filesystem::path& folder) {
    const std::size_t first = line.find(kSeparator);
    const std::size_t last = line.rfind(kSeparator);
    // With fewer than two separators, first equals last or both are npos, so a line needs at least
    // two. The name can never hold '|', though the source may.
    if (first == std::string_view::npos || first == last)
        throw base::FormatError("expected 'name | source | flags'");
    ManifestEntry entry;
    entry.name = parseName(trimmed(line.substr(0, first)));
    const std::string_view source = trimmed(line.substr(first + 1, last - first - 1));
    if (source.empty()) throw base::FormatError("the source path is empty");
    // The source is checked as UTF-8 before its bytes become a u8string path, so a bad sequence is
    // refused here.
    if (!base::utf8ToUtf16(source)) throw base::FormatError("the source path is not valid UTF-8");
    // A relative source is joined under the manifest's folder; an absolute source replaces folder,
    // as std::filesystem's operator/ does.
    entry.source = folder / std::filesystem::path(std::u8string(source.begin(), source.end()));
    entry.flags = parseFlags(trimmed(line.substr(last + 1)));
    return entry;
}

}  // namespace

std::optional<std::string> nameProblem(std::u16string_view name) {
    if (name.empty()) return "the name is empty";
    if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < u' ' || c == u'\x7F'; }))
        return "the name " + inQuotes(name) + " holds a control character";
    if (name.size() > package::kMaxNameUnits)
        return "the name " + inQuotes(name) + " is " + std::to_string(name.size()) + " UTF-16 code units long; at most " +
               std::to_string(package::kMaxNameUnits) + " fit";
    // The comparison with kLicenseEntryName is exact, so "License" without a folder part is
    // refused.
    if (name.find_first_of(u"\\:") == std::u16string_view::npos && name != kLicenseEntryName)
        return "the name " + inQuotes(name) + " has no folder part ('\\' or ':'); only 'license' may lack one";
    return std::nullopt;
}

std::vector<ManifestEntry> parseManifest(std::string_view text, const std::filesystem::path& folder,
                                         std::string_view origin) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<ManifestEntry> entries;
    std::map<std::u16string, std::size_t> lineOfName;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // The count runs before skipping, so reported numbers match the file's lines, blank and
        // comment lines included.
        ++lineNumber;
        // find gives npos when no newline remains, so the last line may lack one.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (isSkipped(line)) continue;
        try {
            ManifestEntry entry = parseLine(line, folder);
            entry.line = lineNumber;
            // The map is keyed by the folded name and keeps the line of its first use, which the
            // error reports.
            const auto [previous, added] = lineOfName.emplace(foldedCase(entry.name), lineNumber);
            if (!added)
                throw base::FormatError("the name " + inQuotes(entry.name) + " is already used on line " +
                                        std::to_string(previous->second));
            entries.push_back(std::move(entry));
        } catch (const base::FormatError& error) {
            // The duplicate-name error above is caught here too, so it also gets the origin and
            // line prefix.
            throw base::FormatError(std::string(origin) + " line " + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    return entries;
}

std::vector<ManifestEntry> readManifest(const std::filesystem::path& path) {
    std::string text;
    try {
        const base::File file = base::File::openForRead(path);
        text.resize(static_cast<std::size_t>(file.size()));
        file.readExactAt(0, std::as_writable_bytes(std::span(text)));
    } catch (const base::SystemError& error) {
        // Only SystemError is rewrapped; a FormatError from parseManifest, outside the try,
        // already names the manifest through origin.
        throw base::SystemError(error.call(), "manifest " + base::displayPath(path), error.code());
    }
    return parseManifest(text, path.parent_path(), base::displayPath(path));
}

}  // namespace pqpack
