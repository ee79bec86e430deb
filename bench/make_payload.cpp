// Writes the benchmark payload (text-like, record-like and random segments in
// turn, about a third each) and its stream as the installer carries it.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "base/le.h"
#include "package/lzma_encode.h"

namespace {

constexpr std::uint64_t kDefaultSize = 200'000'000;
// Segments run from 256 KiB up to just under 4 MiB; only the last one is cut shorter to fit the
// total.
constexpr std::size_t kMinSegment = 256u << 10;
constexpr std::size_t kMaxSegment = 4u << 20;
// Record layout: id at 0, 64-bit timestamp at 4, flag at 12, four 32-bit values at 14 to 29, name
// from 30, zero padding up to 48.
constexpr std::size_t kRecordSize = 48;

// Fixed seed: every run builds the same payload.
class Random {
public:
    // Adds a fixed increment to the single 64-bit state and mixes the sum with shifts and
    // multiplies, so each call yields a new value.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Plain modulo gives a value in [0, bound); bound must not be zero.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    // Small indexes far more often than large ones, as word frequencies are.
    std::size_t skewedBelow(std::size_t bound) {
        // The top 53 bits of next() become a fraction u in [0, 1), and cubing it skews the result
        // low: with bound 3000, u = 0.5 gives 375, so half of all draws fall below 375.
        const double unit = static_cast<double>(next() >> 11) / 9007199254740992.0;
        return static_cast<std::size_t>(unit * unit * unit * static_cast<double>(bound));
    }

private:
    std::uint64_t state_ = 0x5EED;
};

std::vector<std::string> makeVocabulary(Random& random) {
    static constexpr std::array<std::string_view, 24> syllables{
        "al", "be", "con", "de", "er", "fi", "ga", "in", "ion", "ka", "le", "ment",
        "no", "or", "pre", "qu", "re", "st", "ta", "un", "ver", "wa", "xe", "zy"};
    // 3000 words of one to four syllables, drawn from the same stream as the payload, so the seed
    // fixes the vocabulary too.
    std::vector<std::string> words(3000);
    for (std::string& word : words)
        for (std::size_t count = 1 + random.below(4); count > 0; --count) word += syllables[random.below(syllables.size())];
    return words;
}

void appendText(std::vector<std::byte>& out, std::string_view text) {
    for (const char c : text) out.push_back(static_cast<std::byte>(c));
}

void fillText(std::vector<std::byte>& out, std::size_t size, Random& random, const std::vector<std::string>& words) {
    while (out.size() < size) {
        // Each line has an indent of 0, 4, 8 or 12 spaces and 3 to 14 words with a comma after
        // about one word in ten; about one line in three ends with a period.
        appendText(out, std::string(4 * random.below(4), ' '));
        for (std::size_t count = 3 + random.below(12); count > 0; --count) {
            appendText(out, words[random.skewedBelow(words.size())]);
            appendText(out, random.below(10) == 0 ? ", " : " ");
        }
        appendText(out, random.below(3) == 0 ? ".\n" : "\n");
    }
    // The last line usually runs past `size`, so the segment is cut to exactly `size` bytes.
    out.resize(size);
}

// Records as a program's data files hold them: counters, timestamps, flags,
// slowly drifting values and names from a short list.
void fillRecords(std::vector<std::byte>& out, std::size_t size, Random& random, std::uint32_t& id) {
    static constexpr std::array<std::string_view, 6> names{"alpha", "bravo", "charlie.dat", "delta", "echo.cfg", "foxtrot"};
    std::array<std::byte, kRecordSize> record{};
    // Timestamps restart at a base plus the id reached so far and grow by 1 to 5000 per record.
    std::uint64_t timestamp = 1'700'000'000'000ull + id;
    // These values are reset in each record segment and drift by -32 to +32 per record.
    std::array<std::int32_t, 4> values{1000, -200, 30000, 7};
    while (out.size() < size) {
        record.fill(std::byte{0});
        base::writeU32(record, 0, ++id);
        timestamp += 1 + random.below(5000);
        base::writeU64(record, 4, timestamp);
        // The flag is one of 1, 2, 4 or 8.
        base::writeU16(record, 12, static_cast<std::uint16_t>(1u << random.below(4)));
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] += static_cast<std::int32_t>(random.below(65)) - 32;
            base::writeI32(record, 14 + 4 * i, values[i]);
        }
        const std::string_view name = names[random.skewedBelow(names.size())];
        // The name is written without a terminator; the zeros from fill pad out the rest of the
        // record.
        for (std::size_t i = 0; i < name.size(); ++i) record[30 + i] = static_cast<std::byte>(name[i]);
        out.insert(out.end(), record.begin(), record.end());
    }
    out.resize(size);
}

void fillRandom(std::vector<std::byte>& out, std::size_t size, Random& random) {
    while (out.size() < size) {
        std::array<std::byte, 8> word{};
        base::writeU64(word, 0, random.next());
        out.insert(out.end(), word.begin(), word.end());
    }
    out.resize(size);
}

void writePayload(const std::filesystem::path& path, std::uint64_t total) {
    base::File file = base::File::createAlways(path);
    Random random;
    const std::vector<std::string> words = makeVocabulary(random);
    std::uint32_t recordId = 0;
    std::vector<std::byte> segment;
    // The segment kinds rotate through text, records and random via kind % 3, and one vector is
    // reused for every segment.
    for (std::uint64_t written = 0, kind = 0; written < total; ++kind) {
        const std::size_t size = static_cast<std::size_t>(
            std::min<std::uint64_t>(kMinSegment + random.below(kMaxSegment - kMinSegment), total - written));
        segment.clear();
        switch (kind % 3) {
            case 0: fillText(segment, size, random, words); break;
            case 1: fillRecords(segment, size, random, recordId); break;
            default: fillRandom(segment, size, random); break;
        }
        file.write(segment);
        written += size;
    }
}

void writeStream(const std::filesystem::path& payloadPath, const std::filesystem::path& streamPath) {
    const base::File payload = base::File::openForRead(payloadPath);
    base::File stream = base::File::createAlways(streamPath);
    std::uint64_t offset = 0;
    package::encodeStream(
        [&](std::span<std::byte> into) {
            const std::size_t got = payload.readAt(offset, into);
            offset += got;
            return got;
        },
        payload.size(), package::EncodeOptions{}, [&](std::span<const std::byte> bytes) { stream.write(bytes); });
}

bool parseSize(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike the decode benchmark's parser, this one also rejects zero.
    return error == std::errc{} && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t size = kDefaultSize;
    if (argc < 2 || argc > 3 || (argc == 3 && !parseSize(argv[2], size))) {
        std::fprintf(stderr, "usage: make_payload OUT_DIR [SIZE_BYTES]\n");
        return 1;
    }
    try {
        // Written under temporary names first, so an interrupted run leaves no cache behind.
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        writePayload(dir / "payload.bin.part", size);
        writeStream(dir / "payload.bin.part", dir / "payload.lzma.part");
        // The stream is renamed last, so payload.lzma appears only after payload.bin is in place.
        std::filesystem::rename(dir / "payload.bin.part", dir / "payload.bin");
        std::filesystem::rename(dir / "payload.lzma.part", dir / "payload.lzma");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_payload: %s\n", error.what());
        return 1;
    }
    return 0;
}
