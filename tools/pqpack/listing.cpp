/*
 * Renders a package Listing for people as a padded text table, or for programs as JSON. Both
 * renderers take the trailer's values from the same eight-field list, whose first entry is the
 * file offset where the trailer was found. The two outputs therefore show the same fields in the
 * same order.
 */
#include "tools/pqpack/listing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "base/utf.h"

namespace pqpack {

namespace {

using Field = std::pair<const char*, std::int64_t>;

std::array<Field, 8> trailerFields(const package::FoundTrailer& found) {
    const package::PackageTrailer& t = found.trailer;
    // The cast lets the found offset share one value type with the trailer's fields.
    return {{{"offset", static_cast<std::int64_t>(found.offset)},
             {"payloadOffset", t.payloadOffset},
             {"payloadSize", t.payloadSize},
             {"unpackedSize", t.unpackedSize},
             {"licenseOffset", t.licenseOffset},
             {"licenseSize", t.licenseSize},
             {"libraryOffset", t.libraryOffset},
             {"librarySize", t.librarySize}}};
}

std::string padLeft(const std::string& text, std::size_t width) {
    // Text already at or over the width is returned unchanged, never cut.
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Only quote, backslash and bytes below 0x20 are escaped; bytes from 0x80 up pass through
        // untouched, so valid UTF-8 names stay valid UTF-8 in the output.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

using Row = std::array<std::string, 5>;

std::vector<Row> entryRows(const Listing& listing) {
    // The first row holds the column headings, so the widths measured below also fit them: a
    // listing with only entries 0 to 9 still gets an index column five wide, from "index".
    std::vector<Row> rows{{"index", "flags", "offset", "size", "name"}};
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const package::DirectoryEntry& e = listing.entries[i];
        rows.push_back({std::to_string(i), std::to_string(e.flags), std::to_string(e.dataOffset),
                        std::to_string(e.dataSize), base::utf16ToUtf8(e.name)});
    }
    return rows;
}

}  // namespace

std::string renderTable(const Listing& listing) {
    std::string out = "trailer\n";
    for (const auto& [name, value] : trailerFields(listing.found))
        out += "  " + padRight(name, 15) + padLeft(std::to_string(value), 12) + "\n";
    out += "entries: " + std::to_string(listing.entries.size()) + "\n";
    const std::vector<Row> rows = entryRows(listing);
    // Only the first four columns are aligned; the name, last, is written as it is after two
    // spaces.
    std::array<std::size_t, 4> widths{};
    for (const Row& row : rows)
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    for (const Row& row : rows) {
        out += " ";
        for (std::size_t column = 0; column < widths.size(); ++column) {
            out += ' ';
            out += padLeft(row[column], widths[column]);
        }
        out += "  " + row[4] + "\n";
    }
    return out;
}

std::string renderJson(const Listing& listing) {
    std::string out = "{\n  \"trailer\": {";
    // Each item is preceded by the separator, a bare newline before the first and ",\n"
    // afterwards, so no trailing comma appears.
    const char* separator = "\n";
    for (const auto& [name, value] : trailerFields(listing.found)) {
        out += separator;
        out += "    " + jsonString(name) + ": " + std::to_string(value);
        separator = ",\n";
    }
    out += "\n  },\n  \"entries\": [";
    separator = "\n";
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const package::DirectoryEntry& e = listing.entries[i];
        out += separator;
        out += "    {\"index\": " + std::to_string(i) + ", \"name\": " + jsonString(base::utf16ToUtf8(e.name)) + ", \"flags\": " + std::to_string(e.flags) +
               ", \"offset\": " + std::to_string(e.dataOffset) + ", \"size\": " + std::to_string(e.dataSize) + "}";
        separator = ",\n";
    }
    // With no entries the array closes on the same line as "entries": [ and prints as [].
    out += listing.entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace pqpack
