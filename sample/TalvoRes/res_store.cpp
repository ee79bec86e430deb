/*
 * Holds the library's contents for lookups. The text is split into lines once, when the store is
 * built, and each key lookup cuts its value to the caller's buffer capacity.
 */
#include "sample/TalvoRes/res_store.h"

namespace talvores {

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::u16string_view cutToCapacity(std::u16string_view text, std::size_t capacity) {
    if (capacity == 0) return {};
    // The capacity includes the terminator, so with capacity 5 a text of 4 units fits whole and a
    // 6-unit text such as abcdef gives abcd.
    if (text.size() < capacity) return text;
    std::u16string_view head = text.substr(0, capacity - 1);
    if (!head.empty() && isHighSurrogate(head.back())) head.remove_suffix(1);
    return head;
}

ResStore::ResStore(resdata::Contents contents)
    : lines_(restext::splitLines(contents.text)), pictures_(std::move(contents.pictures)) {}

std::u16string ResStore::textOf(std::u16string_view key, std::size_t capacity) const {
    const std::optional<std::u16string> value = restext::valueOfKey(lines_, key);
    if (!value) return {};
    return std::u16string(cutToCapacity(*value, capacity));
}

}  // namespace talvores
