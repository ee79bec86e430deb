#pragma once
// What the library holds once its data block is read: the text as lines and
// the named pictures, and the lookups the exports answer from them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ResUtils/text_rules.h"
#include "sample/TalvoRes/res_data.h"

namespace talvores {

// The longest head of `text` that fits `capacity` units with a terminator. A
// surrogate pair is never split: its high half is dropped with the low one.
std::u16string_view cutToCapacity(std::u16string_view text, std::size_t capacity);

class ResStore {
public:
    ResStore() = default;
    explicit ResStore(resdata::Contents contents);

    // The key's text cut to `capacity` units with a terminator; empty when missing.
    std::u16string textOf(std::u16string_view key, std::size_t capacity) const;
    const restext::Lines& lines() const { return lines_; }
    const std::vector<resdata::Picture>& pictures() const { return pictures_; }

private:
    restext::Lines lines_;
    std::vector<resdata::Picture> pictures_;
};

}  // namespace talvores
