#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>

#include "package/trailer.h"
#include "tools/pqpack/progress.h"

namespace pqpack {

struct BuildRequest {
    std::filesystem::path stub;
    std::filesystem::path out;
    std::filesystem::path manifest;
    std::optional<std::filesystem::path> license;
    std::optional<std::filesystem::path> library;
};

struct BuildSummary {
    package::PackageTrailer trailer;
    std::size_t entryCount = 0;
};

// Writes [stub][payload][library][license][trailer] to request.out, or raises
// an error and leaves no file there. `progress` sees the payload being packed.
BuildSummary buildPackage(const BuildRequest& request, const ProgressCallback& progress = {});

}  // namespace pqpack
