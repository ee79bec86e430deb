/*
 * Builds an installer package. Every input is opened before anything is written. The payload is
 * then planned from the license entry and the manifest's files. The stub, the LZMA-encoded
 * payload, the library, the license and the trailer go into a pending output, which takes its
 * final name only on commit. PayloadSource feeds the planned files and then the serialized
 * directory to the encoder. planInstaller runs again as each encoded chunk arrives, so a size
 * limit stops the build partway through. The byte counts copied are the ones fixed during
 * planning.
 */
#include "tools/pqpack/build.h"

#include <vector>

#include "base/error.h"
#include "base/file.h"
#include "base/utf.h"
#include "package/lzma_decode.h"
#include "package/lzma_encode.h"
#include "tools/pqpack/layout.h"
#include "tools/pqpack/manifest.h"
#include "tools/pqpack/payload_source.h"
#include "tools/pqpack/temp_files.h"

namespace pqpack {

namespace {

// A 1 MiB buffer for copyInto; a 2.5 MiB input is copied as 1 MiB, 1 MiB and then 0.5 MiB.
constexpr std::size_t kCopyChunk = 1u << 20;

// `role` names the file in errors, e.g. "stub" or "source of line 3".
base::File openInput(const std::filesystem::path& path, const std::string& role) {
    // The role followed by the displayed path forms the subject of every error raised for this
    // input.
    const std::string subject = role + " " + base::displayPath(path);
    std::error_code ignored;
    // A failed status is ignored, so a missing path falls through to openForRead, whose error is
    // rethrown below with the subject; only an existing path that is not a regular file, such as a
    // folder, is refused here.
    const auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw base::FormatError(subject + " is not a regular file");
    try {
        return base::File::openForRead(path);
    } catch (const base::SystemError& error) {
        // Keeps the failing call and its error code, but swaps in the subject so the message names
        // the input's role.
        throw base::SystemError(error.call(), subject, error.code());
    }
}

// sources[i] is the opened source of manifest[i]; payloadFiles pairs them by index.
struct Inputs {
    base::File stub;
    std::optional<base::File> license;
    std::optional<base::File> library;
    std::vector<ManifestEntry> manifest;
    std::vector<base::File> sources;  // one per manifest entry
};

// Throws on the first manifest entry named like the license entry, giving that entry's line
// number.
void refuseSecondLicenseEntry(const std::vector<ManifestEntry>& manifest) {
    for (const ManifestEntry& entry : manifest)
        if (entry.name == kLicenseEntryName)
            throw base::FormatError("manifest line " + std::to_string(entry.line) +
                                    ": the entry 'license' comes from --license and cannot be listed too");
}

// Everything is opened before the output is created, so a missing input costs nothing.
Inputs openInputs(const BuildRequest& request) {
    // The elements of a braced initializer are evaluated in order, so a bad stub is reported
    // before the manifest is read.
    Inputs inputs{openInput(request.stub, "stub"), {}, {}, readManifest(request.manifest), {}};
    if (request.license) {
        inputs.license.emplace(openInput(*request.license, "license"));
        // The check runs only with --license; without it, a manifest entry with the license name
        // is not refused here.
        refuseSecondLicenseEntry(inputs.manifest);
    }
    if (request.library) inputs.library.emplace(openInput(*request.library, "library"));
    for (const ManifestEntry& entry : inputs.manifest)
        inputs.sources.push_back(openInput(entry.source, "source of manifest line " + std::to_string(entry.line)));
    return inputs;
}

std::string describeEntry(const std::u16string& name, const base::File& file) {
    return "entry '" + base::utf16ToUtf8(name) + "' (" + base::displayPath(file.path()) + ")";
}

// The license entry, when there is one, first: shipped packages put its text at payload offset 0.
std::vector<const base::File*> payloadFiles(const Inputs& inputs, std::vector<PayloadItem>& items) {
    // The returned pointers point into inputs, so inputs must outlive them, as they do in
    // buildPackage.
    std::vector<const base::File*> files;
    // Each call appends to items and files together, so items[i] always describes *files[i].
    auto add = [&](const std::u16string& name, std::uint8_t flags, const base::File& file) {
        // The size is taken now, and copyInto and the parts later copy exactly this many bytes.
        items.push_back({name, flags, file.size(), describeEntry(name, file)});
        files.push_back(&file);
    };
    if (inputs.license) add(std::u16string(kLicenseEntryName), 0, *inputs.license);
    for (std::size_t i = 0; i < inputs.manifest.size(); ++i)
        add(inputs.manifest[i].name, inputs.manifest[i].flags, inputs.sources[i]);
    return files;
}

// An absent library or license counts as zero bytes in the part sizes.
std::uint64_t sizeOf(const std::optional<base::File>& file) { return file ? file->size() : 0; }

// Copies the planned `size` bytes; a file that shrank since is an error.
void copyInto(base::File& out, const base::File& from, std::uint64_t size) {
    std::vector<std::byte> chunk(kCopyChunk);
    for (std::uint64_t at = 0; at < size;) {
        // Reads a full chunk, or the remainder on the last pass: with size 3 MiB + 5 the last pass
        // wants 5 bytes.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - at));
        from.readExactAt(at, std::span(chunk.data(), want));
        out.write(std::span(chunk.data(), want));
        at += want;
    }
}

package::EncodeOptions packageEncoding() {
    package::EncodeOptions options;
    // An 8 MiB dictionary (8 << 20 = 8388608 bytes); the literal and position settings come from
    // package constants rather than being fixed here.
    options.dictionary = 8u << 20;
    options.literalContextBits = package::kLiteralContextBits;
    options.literalPositionBits = package::kLiteralPositionBits;
    options.positionBits = package::kPositionBits;
    // No end marker is written; the stream length is the plan.unpackedSize passed to encodeStream,
    // which the trailer records.
    options.endMarker = false;
    return options;
}

}  // namespace

BuildSummary buildPackage(const BuildRequest& request, const ProgressCallback& progress) {
    const Inputs inputs = openInputs(request);
    std::vector<PayloadItem> items;
    const std::vector<const base::File*> files = payloadFiles(inputs, items);
    const PayloadPlan plan = planPayload(items);
    // Before encoding, the payload is only known to take at least the LZMA header, and the first
    // check uses that size.
    PartSizes sizes{inputs.stub.size(), package::kLzmaHeaderSize, plan.unpackedSize, sizeOf(inputs.library),
                    sizeOf(inputs.license)};
    planInstaller(sizes);  // refuses a stub, library or license too big for any payload

    std::vector<SourcePart> parts;
    for (std::size_t i = 0; i < files.size(); ++i) parts.push_back({files[i], items[i].size});
    // The source produces the planned files in order, followed by the serialized directory.
    PayloadSource source(std::move(parts), package::serializeDirectory(plan.entries), progress);

    // The output is created only after all inputs have been opened and the first size check has
    // passed.
    PendingOutput output(request.out);
    copyInto(output.file(), inputs.stub, sizes.stub);
    // Reset so that the encoder callback counts the real encoded size from zero.
    sizes.payload = 0;
    package::encodeStream([&](std::span<std::byte> into) { return source.fill(into); }, plan.unpackedSize,
                          packageEncoding(), [&](std::span<const std::byte> bytes) {
                              sizes.payload += bytes.size();
                              planInstaller(sizes);  // stops as soon as the file would grow too big
                              output.file().write(bytes);
                          });
    // The library follows the payload and the license comes last, matching the layout the trailer
    // describes.
    if (inputs.library) copyInto(output.file(), *inputs.library, sizes.library);
    if (inputs.license) copyInto(output.file(), *inputs.license, sizes.license);
    // The final check yields the trailer with the actual encoded payload size.
    const package::PackageTrailer trailer = planInstaller(sizes);
    output.file().write(package::serializeTrailer(trailer));
    // Reached only if nothing above threw, so a failed build never appears under the output name.
    output.commit();
    return {trailer, plan.entries.size()};
}

}  // namespace pqpack
