#pragma once
// Builds small installer-shaped files for tests: some image bytes, parts, a trailer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "package/trailer.h"

inline std::vector<std::byte> bytesOf(const std::string& text) {
    std::vector<std::byte> bytes(text.size());
    std::transform(text.begin(), text.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

inline void append(std::vector<std::byte>& to, std::span<const std::byte> bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

inline package::PackageTrailer trailerWithMagic(std::u16string_view magic) {
    package::PackageTrailer trailer;
    for (std::size_t i = 0; i < magic.size() && i < trailer.magic.size(); ++i) trailer.magic[i] = magic[i];
    return trailer;
}

struct TestPackage {
    std::vector<std::byte> bytes;
    package::PackageTrailer trailer;
};

// image, license, library, trailer
inline TestPackage makePackage(const std::string& license, const std::string& library) {
    TestPackage pkg;
    pkg.bytes = bytesOf("MZ-not-really-an-image");
    pkg.trailer = trailerWithMagic(package::kPackageMagic);
    pkg.trailer.licenseOffset = static_cast<std::int32_t>(pkg.bytes.size());
    pkg.trailer.licenseSize = static_cast<std::int32_t>(license.size());
    append(pkg.bytes, bytesOf(license));
    pkg.trailer.libraryOffset = static_cast<std::int32_t>(pkg.bytes.size());
    pkg.trailer.librarySize = static_cast<std::int32_t>(library.size());
    append(pkg.bytes, bytesOf(library));
    append(pkg.bytes, package::serializeTrailer(pkg.trailer));
    return pkg;
}
