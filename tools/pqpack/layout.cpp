/*
 * Works out where each part of the payload and the installer will sit, and turns every offset and
 * size into the 32-bit signed form that the directory and trailer store. Any value that reaches 2
 * GiB raises FormatError with a readable reason. planPayload lays the items out back to back and
 * adds the directory's size; planInstaller takes the part sizes and fills a trailer whose magic is
 * already set.
 */
#include "tools/pqpack/layout.h"

#include "base/error.h"

namespace pqpack {

namespace {

// Refuses `value` at or over 2 GiB; `what` completes "... would be N bytes".
std::int32_t checked(std::uint64_t value, const std::string& what) {
    // kOffsetLimit is 2^31, so 2147483647 still passes and 2147483648 is refused; anything under
    // the limit fits std::int32_t without changing sign.
    if (value >= kOffsetLimit)
        throw base::FormatError(what + " would be " + std::to_string(value) +
                                " bytes; offsets and sizes must stay below 2 GiB (" + std::to_string(kOffsetLimit) + ")");
    return static_cast<std::int32_t>(value);
}

package::PackageTrailer trailerWithMagic() {
    package::PackageTrailer trailer;
    std::copy(package::kPackageMagic.begin(), package::kPackageMagic.end(), trailer.magic.begin());
    return trailer;
}

}  // namespace

PayloadPlan planPayload(std::span<const PayloadItem> items) {
    if (items.size() > package::kDirectoryEntryCount)
        throw base::FormatError("the package would hold " + std::to_string(items.size()) +
                                " entries (the license entry included); at most " +
                                std::to_string(package::kDirectoryEntryCount) + " fit");
    PayloadPlan plan;
    std::uint64_t offset = 0;
    for (const PayloadItem& item : items) {
        package::DirectoryEntry entry;
        entry.name = item.name;
        entry.flags = item.flags;
        // Each item's offset is the sum of the sizes before it: sizes 10 and 20 give offsets 0 and
        // 10. The end of the last item is not checked here; the unpackedSize check below covers
        // it, since that total is larger.
        entry.dataOffset = checked(offset, "the payload offset of " + item.origin);
        entry.dataSize = checked(item.size, "the size of " + item.origin);
        plan.entries.push_back(std::move(entry));
        offset += item.size;
    }
    plan.unpackedSize = offset + package::kPayloadDirectorySize;
    checked(plan.unpackedSize, "the unpacked payload (files and directory)");
    return plan;
}

package::PackageTrailer planInstaller(const PartSizes& sizes) {
    package::PackageTrailer trailer = trailerWithMagic();
    // The parts follow one another as stub, payload, library, license, trailer: with stub 100,
    // payload 50, library 30 and license 5, the payload starts at 100, the library at 150 and the
    // license at 180.
    const std::uint64_t libraryOffset = sizes.stub + sizes.payload;
    const std::uint64_t licenseOffset = libraryOffset + sizes.library;
    trailer.payloadOffset = checked(sizes.stub, "the stub, and so the payload offset,");
    trailer.payloadSize = checked(sizes.payload, "the packed payload");
    trailer.unpackedSize = checked(sizes.unpacked, "the unpacked payload");
    trailer.libraryOffset = checked(libraryOffset, "the library offset");
    trailer.librarySize = checked(sizes.library, "the library");
    trailer.licenseOffset = checked(licenseOffset, "the license offset");
    trailer.licenseSize = checked(sizes.license, "the license");
    // Checked but not stored: the whole file, trailer included, must also stay below the limit.
    checked(licenseOffset + sizes.license + package::kTrailerSize, "the installer file");
    return trailer;
}

}  // namespace pqpack
