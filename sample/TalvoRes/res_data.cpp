/*
 * Converts resource contents to and from the data block laid out in res_data.h. serialize drives a
 * Writer that appends the fields in layout order and ends with the footer. parse checks the
 * footer, then drives a Reader over the bytes before it in the same order, checking every length
 * against the bytes left. The trailing-block functions locate a block from the end of a whole file
 * by its footer alone and parse it before anything relies on it.
 */
#include "sample/TalvoRes/res_data.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/error.h"
#include "base/le.h"

namespace resdata {

namespace {

constexpr std::size_t kCountSize = 4;
constexpr std::size_t kUnitSize = 2;

// Appends little-endian fields to a growing block.
class Writer {
public:
    // Every integer is written at the end of the block, which grow first extends by the field's
    // size.
    void u32(std::uint32_t value) {
        const std::size_t at = grow(kCountSize);
        base::writeU32(bytes_, at, value);
    }
    void count(std::size_t value, const char* what) { u32(countOf(value, what)); }
    void units(std::u16string_view text) {
        count(text.size(), "text");
        const std::size_t at = grow(text.size() * kUnitSize);
        for (std::size_t i = 0; i < text.size(); ++i) base::writeU16(bytes_, at + i * kUnitSize, text[i]);
    }
    void raw(std::span<const std::byte> data) {
        count(data.size(), "picture");
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    // The size is taken after grow, so it counts the footer: an empty text without pictures gives
    // 4 + 4 + 16 = 24 bytes, which is kSmallestBlock.
    void footer() {
        const std::size_t at = grow(kFooterSize);
        base::writeU32(bytes_, at + footer_field::kBlockSize, countOf(bytes_.size(), "data block"));
        base::writeU32(bytes_, at + footer_field::kVersion, kFormatVersion);
        std::copy(kMagic.begin(), kMagic.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at + footer_field::kMagic));
    }
    std::vector<std::byte> take() { return std::move(bytes_); }

private:
    std::size_t grow(std::size_t by) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + by);
        return at;
    }
    // Every count in the layout is a u32; a larger size cannot be stored and stops serialization.
    static std::uint32_t countOf(std::size_t size, const char* what) {
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw base::FormatError(std::string(what) + " too large for a resource data block");
        return static_cast<std::uint32_t>(size);
    }
    std::vector<std::byte> bytes_;
};

// Reads fields in order; every read is checked against what is left.
class Reader {
public:
    explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    std::uint32_t u32(const char* what) {
        need(kCountSize, what);
        const std::uint32_t value = base::readU32(bytes_, at_);
        at_ += kCountSize;
        return value;
    }
    std::u16string units(const char* what) {
        const std::size_t count = u32(what);
        // Compares the count against the bytes left divided by two instead of multiplying the
        // count, which for a count near 2^32 could overflow a 32-bit size_t.
        if (count > left() / kUnitSize) tooShort(what);
        std::u16string text(count, u'\0');
        for (std::size_t i = 0; i < count; ++i) text[i] = base::readU16(bytes_, at_ + i * kUnitSize);
        at_ += count * kUnitSize;
        return text;
    }
    std::vector<std::byte> raw(const char* what) {
        const std::size_t count = u32(what);
        // A byte count larger than what is left raises before any byte is taken.
        need(count, what);
        const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        at_ += count;
        return {first, first + static_cast<std::ptrdiff_t>(count)};
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    void need(std::size_t count, const char* what) const {
        if (count > left()) tooShort(what);
    }
    [[noreturn]] void tooShort(const char* what) const {
        throw base::FormatError(std::string("resource data block cut short in ") + what + " at offset " +
                                std::to_string(at_));
    }
    std::span<const std::byte> bytes_;
    std::size_t at_ = 0;
};

// Names are checked both when written and when read, so serialize never produces a block that
// parse would reject for its names.
void checkName(std::u16string_view name) {
    if (name.empty()) throw base::FormatError("a picture in the resource data has an empty name");
    if (name.size() > kMaxNameUnits)
        throw base::FormatError("a picture name in the resource data is longer than " +
                                std::to_string(kMaxNameUnits) + " characters");
}

}  // namespace

std::vector<std::byte> serialize(const Contents& contents) {
    Writer writer;
    writer.units(contents.text);
    writer.count(contents.pictures.size(), "picture list");
    for (const Picture& picture : contents.pictures) {
        checkName(picture.name);
        writer.units(picture.name);
        writer.raw(picture.bytes);
    }
    writer.footer();
    return writer.take();
}

std::optional<std::uint32_t> blockSizeFromFooter(std::span<const std::byte> fileEnd) {
    if (fileEnd.size() < kFooterSize) return std::nullopt;
    const auto footer = fileEnd.last(kFooterSize);
    // The magic sits at offset 8 of the last 16 bytes; without it the bytes are taken as no block
    // at all, not as a damaged one.
    if (!std::equal(kMagic.begin(), kMagic.end(), footer.begin() + footer_field::kMagic)) return std::nullopt;
    const std::uint32_t version = base::readU32(footer, footer_field::kVersion);
    if (version != kFormatVersion)
        throw base::FormatError("resource data block of unknown version " + std::to_string(version));
    const std::uint32_t size = base::readU32(footer, footer_field::kBlockSize);
    // 24 bytes is the smallest block that can exist, since a smaller size could not hold the two
    // counts and the footer.
    if (size < kSmallestBlock)
        throw base::FormatError("resource data block claims an impossible size of " + std::to_string(size));
    return size;
}

Contents parse(std::span<const std::byte> block) {
    const std::optional<std::uint32_t> size = blockSizeFromFooter(block);
    if (!size) throw base::FormatError("resource data block without its footer");
    // The footer's size must match the span exactly, so a block cannot be parsed from a slice that
    // also holds other bytes.
    if (*size != block.size())
        throw base::FormatError("resource data block claims " + std::to_string(*size) + " bytes but has " +
                                std::to_string(block.size()));
    // The reader sees only the fields, so no field can reach into the footer.
    Reader reader(block.first(block.size() - kFooterSize));
    Contents contents;
    contents.text = reader.units("the text");
    const std::uint32_t pictureCount = reader.u32("the picture count");
    // The count comes from the data; a large count fails at the first read that does not fit
    // rather than looping through pictures that are not there.
    for (std::uint32_t i = 0; i < pictureCount; ++i) {
        Picture picture;
        picture.name = reader.units("a picture name");
        checkName(picture.name);
        picture.bytes = reader.raw("a picture");
        contents.pictures.push_back(std::move(picture));
    }
    // Leftover bytes mean the counts do not describe the block.
    if (reader.left() != 0)
        throw base::FormatError("resource data block has " + std::to_string(reader.left()) +
                                " unexplained bytes before its footer");
    return contents;
}

namespace {

// The trailing block's bytes, nothing when the file has none.
std::optional<std::span<const std::byte>> trailingBlock(std::span<const std::byte> file) {
    const std::optional<std::uint32_t> size = blockSizeFromFooter(file);
    if (!size) return std::nullopt;
    if (*size > file.size())
        throw base::FormatError("resource data block claims " + std::to_string(*size) + " bytes in a file of " +
                                std::to_string(file.size()));
    // The block is the last size bytes: a file of 1000 bytes whose footer claims 24 yields bytes
    // 976 to 999.
    return file.last(*size);
}

}  // namespace

std::optional<Contents> parseTrailingBlock(std::span<const std::byte> file) {
    const auto block = trailingBlock(file);
    if (!block) return std::nullopt;
    return parse(*block);
}

std::span<const std::byte> withoutTrailingBlock(std::span<const std::byte> file) {
    const auto block = trailingBlock(file);
    if (!block) return file;
    parse(*block);  // a damaged block may misstate its size: never cut by it
    return file.first(file.size() - block->size());
}

}  // namespace resdata
