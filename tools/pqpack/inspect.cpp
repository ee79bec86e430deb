/*
 * Opens an installer, finds its trailer and decodes the payload the trailer describes. listPackage
 * decodes into a scratch file, then parses the directory held in the payload's last bytes.
 * extractPayload decodes into a pending output and commits it only after decoding succeeds.
 */
#include "tools/pqpack/inspect.h"

#include "base/error.h"
#include "package/lzma_decode.h"
#include "tools/pqpack/temp_files.h"

namespace pqpack {

OpenedPackage openPackage(const std::filesystem::path& path) {
    base::File file = base::File::openForRead(path);
    auto found = package::findTrailer(file);
    // The message gives the searched span, the search span plus the trailer size, and notes that a
    // signature was also looked behind.
    if (!found)
        throw base::FormatError(base::displayPath(path) + " has no package trailer within the last " +
                                std::to_string(package::kTrailerSearchSpan + package::kTrailerSize) +
                                " bytes (nor before a signature)");
    return {std::move(file), *found};
}

void decodeInto(const OpenedPackage& package, base::File& out, const ProgressCallback& progress) {
    const package::PackageTrailer& trailer = package.found.trailer;
    // The offset, packed size and unpacked size all come from the trailer that was found.
    const package::PayloadRange range{trailer.payloadOffset, trailer.payloadSize, trailer.unpackedSize};
    const package::DecodeOutcome outcome = package::decodePayload(package.file, range, out, progress);
    // A failed decode becomes an error that names the file and the decoder's reason.
    if (!outcome.ok)
        throw base::FormatError("cannot decode the payload of " + base::displayPath(package.file.path()) + ": " +
                                outcome.reason);
}

package::PayloadDirectoryBytes readDirectory(const base::File& payload) {
    const std::uint64_t size = payload.size();
    // Checked before subtracting, because a payload smaller than the directory would make the
    // unsigned offset below wrap around.
    if (size < package::kPayloadDirectorySize)
        throw base::FormatError("the payload is " + std::to_string(size) + " bytes, too small for the " +
                                std::to_string(package::kPayloadDirectorySize) + "-byte directory");
    package::PayloadDirectoryBytes directory{};
    // The directory fills the payload's last kPayloadDirectorySize bytes.
    payload.readExactAt(size - package::kPayloadDirectorySize, directory);
    return directory;
}

Listing listPackage(const std::filesystem::path& path, const ProgressCallback& progress) {
    const OpenedPackage package = openPackage(path);
    // The decoded payload is only read back for its directory and is never kept under a name.
    ScratchFile payload;
    decodeInto(package, payload.file(), progress);
    return {package.found, package::parseDirectory(readDirectory(payload.file()))};
}

void extractPayload(const std::filesystem::path& path, const std::filesystem::path& out,
                    const ProgressCallback& progress) {
    const OpenedPackage package = openPackage(path);
    PendingOutput output(out);
    decodeInto(package, output.file(), progress);
    // Reached only when decodeInto did not throw, so a failed decode leaves nothing under the
    // output name.
    output.commit();
}

}  // namespace pqpack
