/*
 * Checks a package in two stages. trailerProblems compares the trailer's offsets and sizes with
 * the file length, without decoding anything. Only if it finds nothing does verifyPackage decode
 * the payload into a scratch file and check the directory stored there. Problems are collected as
 * readable strings rather than thrown, so one run can report several, and a FormatError from
 * decoding becomes a single problem. The summary is filled only when decoding succeeds.
 */
#include "tools/pqpack/verify.h"

#include <algorithm>

#include "base/error.h"
#include "base/utf.h"
#include "package/lzma_decode.h"
#include "tools/pqpack/inspect.h"
#include "tools/pqpack/temp_files.h"

namespace pqpack {

namespace {

// Half-open range text: offset 10 and size 20 give "bytes 10..30". The sum is done in int64, so
// int32 inputs cannot overflow.
std::string rangeText(std::int64_t offset, std::int64_t size) {
    return "bytes " + std::to_string(offset) + ".." + std::to_string(offset + size);
}

// A part [offset, offset + size) that must lie inside the file.
void checkPart(std::vector<std::string>& problems, const std::string& part, std::int32_t offset, std::int32_t size,
               std::uint64_t fileSize) {
    // Negatives are rejected first, so the unsigned casts see only non-negative values, and the
    // sum of two int32 values cannot overflow uint64.
    if (offset < 0 || size < 0)
        problems.push_back("the " + part + " has a negative offset or size (" + rangeText(offset, size) + ")");
    else if (static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(size) > fileSize)
        problems.push_back("the " + part + " (" + rangeText(offset, size) + ") runs past the end of the file (" +
                           std::to_string(fileSize) + " bytes)");
}

std::string entryLabel(std::size_t index, const package::DirectoryEntry& entry) {
    return "entry " + std::to_string(index) + " '" + base::utf16ToUtf8(entry.name) + "'";
}

void checkEntry(std::vector<std::string>& problems, std::size_t index, const package::DirectoryEntry& entry,
                std::uint64_t filesSize) {
    // The end is summed in int64 so the int32 fields cannot overflow, and short-circuiting keeps
    // the cast from seeing a negative value.
    const std::int64_t end = std::int64_t{entry.dataOffset} + entry.dataSize;
    if (entry.dataOffset < 0 || entry.dataSize < 0 || static_cast<std::uint64_t>(end) > filesSize)
        problems.push_back(entryLabel(index, entry) + ": its data (" + rangeText(entry.dataOffset, entry.dataSize) +
                           ") is not inside the " + std::to_string(filesSize) + " bytes before the directory");
    // Checked separately from the data range, so one entry can report both problems.
    if (entry.name.size() > package::kMaxNameUnits)
        problems.push_back(entryLabel(index, entry) + ": the name has " + std::to_string(entry.name.size()) +
                           " UTF-16 code units and runs into the flags byte (at most " +
                           std::to_string(package::kMaxNameUnits) + ")");
}

bool allZero(std::span<const std::byte> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0}; });
}

std::string describeParts(const package::PackageTrailer& trailer, std::size_t entryCount) {
    return std::to_string(entryCount) + " entries, payload " + std::to_string(trailer.unpackedSize) +
           " bytes packed into " + std::to_string(trailer.payloadSize) + " at offset " +
           std::to_string(trailer.payloadOffset) + ", library " + std::to_string(trailer.librarySize) +
           " bytes, license " + std::to_string(trailer.licenseSize) + " bytes";
}

}  // namespace

std::vector<std::string> trailerProblems(const package::PackageTrailer& trailer, std::uint64_t fileSize) {
    std::vector<std::string> problems;
    checkPart(problems, "payload", trailer.payloadOffset, trailer.payloadSize, fileSize);
    // The size is checked for a negative value first, since checkPart already reports it and
    // casting it to size_t would wrap.
    if (trailer.payloadSize >= 0 && static_cast<std::size_t>(trailer.payloadSize) < package::kLzmaHeaderSize)
        problems.push_back("the payload is " + std::to_string(trailer.payloadSize) + " bytes, shorter than its " +
                           std::to_string(package::kLzmaHeaderSize) + "-byte header");
    // A negative unpacked size also fails this comparison and is reported here.
    if (trailer.unpackedSize < static_cast<std::int32_t>(package::kPayloadDirectorySize))
        problems.push_back("the unpacked payload is " + std::to_string(trailer.unpackedSize) +
                           " bytes, too small for the " + std::to_string(package::kPayloadDirectorySize) +
                           "-byte directory");
    checkPart(problems, "library", trailer.libraryOffset, trailer.librarySize, fileSize);
    checkPart(problems, "license", trailer.licenseOffset, trailer.licenseSize, fileSize);
    return problems;
}

std::vector<std::string> directoryProblems(std::span<const std::byte, package::kPayloadDirectorySize> directory,
                                           std::uint64_t filesSize) {
    std::vector<std::string> problems;
    // Entries in use come first; every slot from entries.size() onward must be zeros. With 3
    // entries, slot 3 starts at byte 3 * kDirectoryEntrySize.
    const std::vector<package::DirectoryEntry> entries = package::parseDirectory(directory);
    for (std::size_t index = 0; index < entries.size(); ++index) checkEntry(problems, index, entries[index], filesSize);
    for (std::size_t slot = entries.size(); slot < package::kDirectoryEntryCount; ++slot) {
        if (!allZero(directory.subspan(slot * package::kDirectoryEntrySize, package::kDirectoryEntrySize)))
            problems.push_back("directory slot " + std::to_string(slot) + " follows the last entry (" +
                               std::to_string(entries.size()) + " in use) but is not all zeros");
    }
    return problems;
}

VerifyReport verifyPackage(const std::filesystem::path& path, const ProgressCallback& progress) {
    const OpenedPackage package = openPackage(path);
    const package::PackageTrailer& trailer = package.found.trailer;
    VerifyReport report;
    report.problems = trailerProblems(trailer, package.file.size());
    // Decoding is not attempted while the trailer is inconsistent, so the report then holds only
    // trailer problems.
    if (!report.problems.empty()) return report;
    // The decoded payload lives in a scratch file that is removed on every return or throw.
    ScratchFile payload;
    try {
        decodeInto(package, payload.file(), progress);
    } catch (const base::FormatError& error) {
        report.problems.emplace_back(error.what());
        return report;
    }
    const package::PayloadDirectoryBytes directory = readDirectory(payload.file());
    // The bytes allowed for entry data are the decoded size less the directory's size.
    report.problems = directoryProblems(directory, payload.file().size() - package::kPayloadDirectorySize);
    // The directory is parsed again only to count the entries for the summary.
    report.summary = describeParts(trailer, package::parseDirectory(directory).size());
    return report;
}

}  // namespace pqpack
