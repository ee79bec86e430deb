#include <gtest/gtest.h>

#include "base/utf.h"

namespace {

TEST(Utf, EveryEncodedLengthSurvivesTheRoundTrip) {
    // 1, 2, 3 and 4 bytes; the last needs a surrogate pair.
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const auto utf16 = base::utf8ToUtf16(utf8);
    ASSERT_TRUE(utf16);
    EXPECT_EQ(*utf16, (std::u16string{u'a', u'\u00E9', u'\u20AC', char16_t{0xD83D}, char16_t{0xDE00}}));
    EXPECT_EQ(base::utf16ToUtf8(*utf16), utf8);
    EXPECT_EQ(base::utf8ToUtf16("\xF4\x8F\xBF\xBF")->size(), 2u) << "U+10FFFF is the last code point";
}

TEST(Utf, MalformedUtf8IsRefused) {
    for (const std::string bad : {"\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                  "\xF8\x88\x80\x80\x80", "\xE2\x82", "a\xE2\x82" "b", "\xFF"})
        EXPECT_FALSE(base::utf8ToUtf16(bad)) << ::testing::PrintToString(bad);
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::u16string lone{u'x', char16_t{0xD800}, u'y', char16_t{0xDC00}, char16_t{0xDBFF}};
    EXPECT_EQ(base::utf16ToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
