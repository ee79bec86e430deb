/*
 * Checks cutToCapacity, which shortens UTF-16 text to fit a buffer while leaving room for a
 * terminator. Also checks ResStore's key lookup, its lines and its pictures built from resdata
 * Contents.
 */
#include <gtest/gtest.h>

#include "sample/TalvoRes/res_store.h"

namespace {

using talvores::cutToCapacity;

TEST(ResStore, TextsAreCutToFitWithTheirTerminator) {
    struct Case {
        std::u16string text;
        std::size_t capacity;
        std::u16string expected;
    };
    const std::u16string pair = u"\U0001F600";  // two units
    // A cut never splits a surrogate pair. With capacity 4, "ab" plus a pair needs four units and
    // a terminator, so the pair is dropped whole.
    const std::vector<Case> cases{
        {u"abc", 4, u"abc"},         {u"abcd", 4, u"abc"},     {u"abc", 1, u""},
        {u"abc", 0, u""},            {u"", 4, u""},            {u"ab" + pair, 5, u"ab" + pair},
        {u"ab" + pair, 4, u"ab"},    {u"a" + pair, 4, u"a" + pair},
        {pair + u"x", 2, u""},       {std::u16string(2000, u'x'), 1024, std::u16string(1023, u'x')},
    };
    for (const Case& c : cases) {
        const std::u16string_view cut = cutToCapacity(c.text, c.capacity);
        EXPECT_EQ(cut, c.expected) << "capacity " << c.capacity;
        // The result always leaves a unit for the terminator, and capacity 0 behaves like 1.
        EXPECT_LT(cut.size(), std::max<std::size_t>(c.capacity, 1));
    }
}

TEST(ResStore, LooksUpKeysAndKeepsLinesAndPictures) {
    const talvores::ResStore store(
        resdata::Contents{u" setup_A=one\r\n\r\n b=x=y\n b=second\rlong=" + std::u16string(1500, u'z'),
                          {resdata::Picture{u"p.bmp", {std::byte{1}}}}});
    EXPECT_EQ(store.textOf(u" setup_A", 1024), u"one");
    EXPECT_EQ(store.textOf(u" b", 1024), u"x=y");
    // "b" finds nothing because the leading blank is part of the key.
    EXPECT_EQ(store.textOf(u"b", 1024), u"");
    // The value is cut to the capacity given: 1023 units plus the terminator.
    EXPECT_EQ(store.textOf(u"long", 1024), std::u16string(1023, u'z'));
    EXPECT_EQ(store.lines(),
              (restext::Lines{u" setup_A=one", u"", u" b=x=y", u" b=second", u"long=" + std::u16string(1500, u'z')}));
    ASSERT_EQ(store.pictures().size(), 1u);
    EXPECT_EQ(store.pictures()[0].name, u"p.bmp");
    EXPECT_TRUE(talvores::ResStore().lines().empty());
}

}  // namespace
