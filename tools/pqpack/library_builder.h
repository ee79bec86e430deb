#pragma once
// Gives a prebuilt resource library its texts and pictures: the data block of
// sample/TalvoRes/res_data.h appended behind the library's PE image.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "sample/TalvoRes/res_data.h"

namespace pqpack {

// The prebuilt library (a PE DLL) followed by a data block holding `text` and
// `pictures`. A block the library already carries is replaced, not stacked.
// Raises base::FormatError for a file that is no DLL, a damaged old block, a
// picture that is no usable BMP, or two pictures whose names differ only in case.
std::vector<std::byte> buildResourceLibrary(std::span<const std::byte> prebuiltDll, std::u16string text,
                                            std::vector<resdata::Picture> pictures);

struct LibraryRequest {
    std::filesystem::path prebuilt;                // the library without or with a data block
    std::filesystem::path text;                    // UTF-8, or UTF-16 with a byte-order mark
    std::vector<std::filesystem::path> pictures;   // BMP files, named by their file names
    std::filesystem::path out;                     // may be the prebuilt file itself
};

// Reads the request's files, builds the library and writes it to request.out.
void buildResourceLibraryFile(const LibraryRequest& request);

}  // namespace pqpack
