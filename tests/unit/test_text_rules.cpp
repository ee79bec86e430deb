/*
 * Checks the text helpers used on setup resources. From xputils, these are placeholder replacement
 * and splitting at a separator. From restext, these are line splitting, key lookup, message
 * formatting with %s, line-break tags, sections, finding a name by its value, and collecting form
 * lines.
 */
#include <gtest/gtest.h>

#include "ResUtils/text_rules.h"
#include "ResUtils/xputils.h"
#include "base/error.h"

namespace {

using restext::Lines;

TEST(Placeholders, CaseInsensitiveLeftToRightNoRescan) {
    struct Case {
        std::u16string text, placeholder, value, expected;
    };
    // Matching ignores case, and the scan resumes after each inserted value. A value that contains
    // the placeholder is not replaced again. A placeholder at the start of a longer word, as in
    // $pfx, is still replaced.
    const std::vector<Case> cases{
        {u"$PF\\x\\$pf", u"$pf", u"C:\\P", u"C:\\P\\x\\C:\\P"},
        {u"$setupdir\\a", u"$setupdir", u"", u"\\a"},
        {u"$name", u"$name", u"$name$name", u"$name$name"},
        {u"$pfx", u"$pf", u"Q", u"Qx"},
        {u"none", u"$pf", u"Q", u"none"},
        {u"a<BR>b<br>", u"<br>", u"\r\n", u"a\r\nb\r\n"},
    };
    for (Case c : cases) {
        xputils::ReplacePlaceholder(c.text, c.placeholder, c.value);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(SplitFirst, HeadAndRest) {
    struct Case {
        std::u16string text, head, rest;
    };
    for (Case c : {Case{u"a,b,c", u"a", u"b,c"}, Case{u"abc", u"abc", u""}, Case{u",abc", u"", u"abc"},
                   Case{u"", u"", u""}}) {
        // The part before the first separator is returned. The argument keeps the rest, without
        // the separator.
        EXPECT_EQ(xputils::SplitFirst(c.text, u','), c.head);
        EXPECT_EQ(c.text, c.rest);
    }
}

TEST(TextRules, LinesEndAtAnyBreak) {
    EXPECT_EQ(restext::splitLines(u"a\r\nb\rc\nd"), (Lines{u"a", u"b", u"c", u"d"}));
    // A trailing break adds no empty last line, while an empty line between breaks is kept.
    EXPECT_EQ(restext::splitLines(u"a\n\nb\n"), (Lines{u"a", u"", u"b"}));
}

TEST(TextRules, KeyIsThePartBeforeTheFirstEquals) {
    const Lines lines{u" setup_Cancel=Quit,Really?", u"#setup_Caption=Setup", u"name=Suite=2", u"name=Other",
                      u"url=", u"[setup]"};
    EXPECT_EQ(restext::valueOfKey(lines, u" setup_Cancel"), u"Quit,Really?");
    EXPECT_EQ(restext::valueOfKey(lines, u"setup_Cancel"), std::nullopt) << "the leading blank belongs to the key";
    EXPECT_EQ(restext::valueOfKey(lines, u"name"), u"Suite=2") << "first line wins";
    EXPECT_EQ(restext::valueOfKey(lines, u"url"), u"");
    EXPECT_EQ(restext::valueOfKey(lines, u"missing"), std::nullopt);
}

TEST(TextRules, FormatMessage) {
    const std::vector<std::u16string> args{u"Suite", u"B"};
    // Only %s takes an argument, %% gives one percent sign, and any other % sequence is copied
    // unchanged. Unused arguments are allowed, but fewer arguments than %s markers throws.
    EXPECT_EQ(restext::formatMessage(u"%s is running, 100%%", args), u"Suite is running, 100%");
    EXPECT_EQ(restext::formatMessage(u"no argument used", args), u"no argument used");
    EXPECT_EQ(restext::formatMessage(u"%s and %s", args), u"Suite and B");
    EXPECT_EQ(restext::formatMessage(u"50% off %d", args), u"50% off %d");
    EXPECT_EQ(restext::formatMessage(u"", args), u"");
    EXPECT_THROW(restext::formatMessage(u"%s %s %s", args), base::FormatError);
    EXPECT_THROW(restext::formatMessage(u"%s", {}), base::FormatError);
}

TEST(TextRules, LineBreakTagsAreExactLowerCase) {
    // Only the exact lowercase tag is replaced here.
    EXPECT_EQ(restext::replaceLineBreakTags(u"Title,one<br>two<BR>three"), u"Title,one\r\ntwo<BR>three");
}

TEST(TextRules, Sections) {
    const Lines lines{u"[setup]", u"setupdir=$pf\\x", u"[Shortcut]", u"assist=a.exe", u"", u"  ", u"\t",
                      u"  $group\\A=$setupdir\\TalvoSvr.exe", u"[next]", u"x=y"};
    // Section names match regardless of case. Blank and whitespace-only lines are dropped, other
    // lines keep their indentation, and a section ends at the next bracketed line.
    EXPECT_EQ(restext::extractSection(lines, u"shortcut"), (Lines{u"assist=a.exe", u"  $group\\A=$setupdir\\TalvoSvr.exe"}));
    EXPECT_EQ(restext::extractSection(lines, u"next"), (Lines{u"x=y"}));
    EXPECT_TRUE(restext::extractSection(lines, u"missing").empty());
}

TEST(TextRules, FindNameByValue) {
    const Lines lines{u"A=12", u"B=1", u"C"};
    // A partial match counts, so "1" finds A=12 before B=1, and an empty value matches the first
    // line.
    EXPECT_EQ(restext::findNameByValue(lines, u"1"), u"A");
    EXPECT_EQ(restext::findNameByValue(lines, u"3"), u"");
    EXPECT_EQ(restext::findNameByValue(lines, u""), u"A");
}

TEST(TextRules, FormLines) {
    const Lines lines{u" setup_x=not a form line", u"#setup_Caption=$NAME $Ver setup", u"#setup_Label1=a<Br>b",
                      u"#other_Label1=skip", u"#setup_NoValue", u"[setup]", u"#setup_Late=ignored"};
    // Only lines that start with # followed by the section name and an underscore count, and only
    // before the first bracketed line. $NAME and $Ver are replaced regardless of case, and <Br> in
    // any case becomes CRLF. A line without = gives an empty value.
    const auto form = restext::formLines(lines, u"setup", u"Suite", u"2.0");
    ASSERT_EQ(form.size(), 3u);
    EXPECT_EQ(form[0].component, u"Caption");
    EXPECT_EQ(form[0].value, u"Suite 2.0 setup");
    EXPECT_EQ(form[1].value, u"a\r\nb");
    EXPECT_EQ(form[2].component, u"NoValue");
    EXPECT_EQ(form[2].value, u"");
}

}  // namespace
