/*
 * Implements the library-independent text rules on UTF-16 lines: splitting raw text into lines,
 * key lookup, section extraction, printf-like formatting, line-break tags and form lines. Callers
 * pass lines built by splitLines or converted from the library's own line list. A line starting
 * with "[" counts as a section header, and both extractSection and formLines stop at one.
 */
#include "ResUtils/text_rules.h"

#include <algorithm>

#include "ResUtils/xputils.h"
#include "base/error.h"

namespace restext {

Lines splitLines(std::u16string_view text) {
    Lines lines;
    std::u16string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(std::move(current));
            current.clear();
            // CR LF counts as a single break, so "a\r\nb" gives "a" and "b", while "a\n\nb" keeps
            // an empty middle line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            current.push_back(c);
        }
    }
    // A trailing break adds no empty last line: "a\n" gives one line.
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

std::optional<std::u16string> valueOfKey(const Lines& lines, std::u16string_view key) {
    for (const std::u16string& line : lines) {
        const std::size_t equals = line.find(u'=');
        // Lines without "=" are skipped; with duplicate keys the first line wins.
        if (equals != std::u16string::npos && std::u16string_view(line).substr(0, equals) == key)
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

std::u16string formatMessage(std::u16string_view pattern, std::span<const std::u16string> arguments) {
    std::u16string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        // A NUL sentinel past the end lets a trailing lone "%" be copied as itself; for example
        // "%s of %s, 100%%" with "3" and "5" gives "3 of 5, 100%".
        const char16_t following = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        if (c == u'%' && following == u'%') {
            result.push_back(u'%');
            ++i;
        } else if (c == u'%' && following == u's') {
            if (next >= arguments.size())
                throw base::FormatError("a message asks for argument " + std::to_string(next + 1) + " of " +
                                        std::to_string(arguments.size()));
            result += arguments[next++];
            ++i;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

std::u16string replaceLineBreakTags(std::u16string text) {
    constexpr std::u16string_view tag = u"<br>";
    // The search resumes at at + 2, just past the inserted CR LF, so "<br><br>" becomes two breaks
    // and the replacement is never scanned again.
    for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + 2))
        text.replace(at, tag.size(), u"\r\n");
    return text;
}

namespace {

// Appending sidesteps a false -Wrestrict alarm of GCC 12 on operator+.
std::u16string concat(std::initializer_list<std::u16string_view> parts) {
    std::u16string joined;
    for (const std::u16string_view part : parts) joined.append(part);
    return joined;
}

bool isBlank(std::u16string_view line) {
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c <= u' '; });
}

}  // namespace

Lines extractSection(const Lines& lines, std::u16string_view name) {
    const std::u16string header = concat({u"[", name, u"]"});
    const auto start = std::find_if(lines.begin(), lines.end(), [&](const std::u16string& line) {
        return xputils::equalsIgnoringAsciiCase(line, header);
    });
    Lines section;
    if (start == lines.end()) return section;
    for (auto line = std::next(start); line != lines.end(); ++line) {
        // Any line starting with "[" ends the section, even one that is not a well-formed header.
        if (!line->empty() && line->front() == u'[') break;
        // Blank means only code units up to the space character, so empty lines are dropped too.
        if (!isBlank(*line)) section.push_back(*line);
    }
    return section;
}

std::u16string findNameByValue(const Lines& lines, std::u16string_view value) {
    const std::u16string needle = concat({u"=", value});
    for (const std::u16string& line : lines)
        if (line.find(needle) != std::u16string::npos) return line.substr(0, line.find(u'='));
    return {};
}

std::vector<FormLine> formLines(const Lines& lines, std::u16string_view formName, std::u16string_view productName,
                                std::u16string_view version) {
    const std::u16string marker = concat({u"#", formName, u"_"});
    std::vector<FormLine> result;
    for (const std::u16string& line : lines) {
        if (!line.empty() && line.front() == u'[') break;
        if (line.find(marker) == std::u16string::npos) continue;
        // The component and value are cut after the marker's length from the start of the line:
        // "#Main_title=Hi $name" for form "Main" leaves "title=Hi $name".
        std::u16string rest = line.substr(std::min(line.size(), marker.size()));
        FormLine formLine;
        formLine.component = xputils::SplitFirst(rest, u'=');
        // Expansion runs after the component is split off, so only the value is changed.
        xputils::ReplacePlaceholder(rest, u"<br>", u"\r\n");
        xputils::ReplacePlaceholder(rest, u"$name", productName);
        xputils::ReplacePlaceholder(rest, u"$ver", version);
        formLine.value = std::move(rest);
        result.push_back(std::move(formLine));
    }
    return result;
}

}  // namespace restext
