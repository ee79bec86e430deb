#pragma once
#include <cstdint>
#include <optional>

#include "base/file.h"

namespace package {

// The Authenticode certificate table of a PE file (data directory 4), whose
// offset is a file offset rather than an address.
struct CertificateTable {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The certificate table when the file is a PE image whose table ends exactly
// where the file ends, as signing tools append it.
std::optional<CertificateTable> certificateTableAtEnd(const base::File& file);

}  // namespace package
