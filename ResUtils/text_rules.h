#pragma once
// The line conventions of the resource library's text and the operations on
// them that need no library: key lookup, sections, message formatting, form lines.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace restext {

using Lines = std::vector<std::u16string>;

// A line ends at CR LF, a lone CR or a lone LF.
Lines splitLines(std::u16string_view text);

// The text after the first "=" of the first line whose part before it equals
// the key exactly; nothing is trimmed.
std::optional<std::u16string> valueOfKey(const Lines& lines, std::u16string_view key);

// printf-style: "%s" takes the next argument, "%%" is one "%"; arguments that no
// specifier takes are ignored. A "%s" with no argument left raises FormatError.
// Any other "%" stands for itself.
std::u16string formatMessage(std::u16string_view pattern, std::span<const std::u16string> arguments);

// Exact lower-case "<br>" becomes CR LF.
std::u16string replaceLineBreakTags(std::u16string text);

// The non-blank lines after the header "[name]" (found without regard to case)
// up to the next line that begins with "["; empty when there is no such header.
Lines extractSection(const Lines& lines, std::u16string_view name);

// The name (text before the first "=") of the first line holding "=" directly
// followed by the value; empty when none does.
std::u16string findNameByValue(const Lines& lines, std::u16string_view value);

struct FormLine {
    std::u16string component;
    std::u16string value;
};

// The lines "#<form>_<component>=<value>" before the first section header, the
// value with "<br>", "$name" and "$ver" expanded in any letter case.
std::vector<FormLine> formLines(const Lines& lines, std::u16string_view formName, std::u16string_view productName,
                                std::u16string_view version);

}  // namespace restext
