/*
 * Builds a resource library by first checking a prebuilt PE DLL and a set of BMP pictures, then
 * appending a data block serialized by resdata to the DLL's image. All checks run before any bytes
 * are assembled, so rejected input produces no output. buildResourceLibraryFile does the same work
 * but reads the inputs from disk and writes the result.
 */
#include "tools/pqpack/library_builder.h"

#include "ResUtils/xputils.h"
#include "base/error.h"
#include "base/le.h"
#include "base/utf.h"
#include "tools/pqpack/picture_file.h"
#include "tools/pqpack/text_file.h"
#include "tools/pqpack/whole_file.h"

namespace pqpack {

namespace {

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::size_t kPeSignatureSize = 4;
// These offsets count from the start of the PE signature: the two-byte characteristics field sits
// at 22 and the header read ends at 24, so the bound kCoffHeaderEnd covers that read.
constexpr std::size_t kCharacteristicsField = kPeSignatureSize + 18;  // from the PE signature
constexpr std::size_t kCoffHeaderEnd = kPeSignatureSize + 20;
constexpr std::uint16_t kImageFileDll = 0x2000;

void checkIsDll(std::span<const std::byte> image) {
    if (image.size() < kDosHeaderSize || image[0] != std::byte{'M'} || image[1] != std::byte{'Z'})
        throw base::FormatError("the prebuilt resource library is not a Windows executable (no \"MZ\" header)");
    // The 64-byte minimum checked above guarantees the four bytes at kPeOffsetField are inside the
    // image.
    const std::uint32_t pe = base::readU32(image, kPeOffsetField);
    // The first test comes before the subtraction, so the subtraction cannot wrap round when the
    // stored offset points past the end.
    if (pe > image.size() || image.size() - pe < kCoffHeaderEnd || image[pe] != std::byte{'P'} ||
        image[pe + 1] != std::byte{'E'} || image[pe + 2] != std::byte{0} || image[pe + 3] != std::byte{0})
        throw base::FormatError("the prebuilt resource library has no PE header");
    if ((base::readU16(image, pe + kCharacteristicsField) & kImageFileDll) == 0)
        throw base::FormatError("the prebuilt resource library is a program, not a DLL");
}

void checkPictures(const std::vector<resdata::Picture>& pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string name = base::utf16ToUtf8(pictures[i].name);
        checkBmp(pictures[i].bytes, "picture \"" + name + "\"");
        // Each name is compared with every earlier one, ignoring ASCII case only, so "A.bmp" and
        // "a.BMP" clash.
        for (std::size_t j = 0; j < i; ++j)
            if (xputils::equalsIgnoringAsciiCase(pictures[i].name, pictures[j].name))
                throw base::FormatError("two pictures are named \"" + name + "\"; the library finds names without "
                                        "regard to case");
    }
}

}  // namespace

std::vector<std::byte> buildResourceLibrary(std::span<const std::byte> prebuiltDll, std::u16string text,
                                            std::vector<resdata::Picture> pictures) {
    checkIsDll(prebuiltDll);
    checkPictures(pictures);
    // The checks run on the whole prebuilt file, but only the span returned by
    // withoutTrailingBlock is copied, and the new block goes directly after it.
    const std::span<const std::byte> image = resdata::withoutTrailingBlock(prebuiltDll);
    const std::vector<std::byte> block = resdata::serialize({std::move(text), std::move(pictures)});
    std::vector<std::byte> library;
    library.reserve(image.size() + block.size());
    library.insert(library.end(), image.begin(), image.end());
    library.insert(library.end(), block.begin(), block.end());
    return library;
}

void buildResourceLibraryFile(const LibraryRequest& request) {
    // Every input is read fully into memory before writeWholeFile runs, which is what lets
    // request.out name the prebuilt file itself.
    const std::vector<std::byte> prebuilt = readWholeFile(request.prebuilt);
    std::u16string text = readTextFile(request.text);
    std::vector<resdata::Picture> pictures;
    // Pictures keep the order given in request.pictures.
    for (const std::filesystem::path& path : request.pictures) pictures.push_back(readPictureFile(path));
    writeWholeFile(request.out, buildResourceLibrary(prebuilt, std::move(text), std::move(pictures)));
}

}  // namespace pqpack
