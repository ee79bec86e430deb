#include <gtest/gtest.h>

#include "base/error.h"
#include "tools/pqpack/manifest.h"

namespace {

using pqpack::ManifestEntry;
using pqpack::parseManifest;

std::vector<ManifestEntry> parse(std::string_view text) { return parseManifest(text, "/pkg", "m.txt"); }

TEST(Manifest, FieldsBlanksCommentsAndLineEnds) {
    const std::string text =
        "\xEF\xBB\xBF# packed by the nightly job\r\n"
        "\r\n"
        "   \t\n"
        "$setupdir\\bin\\a.exe|bin/a.exe|0\n"
        "  $setupdir\\My Files\\read me.txt \t|  docs/read me.txt  | 004 \r\n"
        "    # indented comment\n"
        "$setupdir\\p.dat | /abs/with|bar|x.dat | 255\n"
        "$windir:\\caf\xC3\xA9\xF0\x9F\x98\x80.ini|c.ini|4";  // no final line end
    const auto entries = parse(text);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, u"$setupdir\\bin\\a.exe");
    EXPECT_EQ(entries[0].source, "/pkg/bin/a.exe");
    EXPECT_EQ(entries[0].flags, 0);
    EXPECT_EQ(entries[0].line, 4u);
    EXPECT_EQ(entries[1].name, u"$setupdir\\My Files\\read me.txt");
    EXPECT_EQ(entries[1].source, "/pkg/docs/read me.txt");
    EXPECT_EQ(entries[1].flags, 4);
    EXPECT_EQ(entries[2].source, "/abs/with|bar|x.dat") << "an absolute source ignores the manifest's folder";
    EXPECT_EQ(entries[2].flags, 255);
    EXPECT_EQ(entries[2].line, 7u);
    EXPECT_EQ(entries[3].name, u"$windir:\\caf\u00E9\U0001F600.ini");
}

TEST(Manifest, NameLimitCountsUtf16CodeUnits) {
    const std::string sixtyOne = "a\\" + std::string(59, 'x');
    EXPECT_EQ(parse(sixtyOne + "y|s|0")[0].name.size(), 62u);
    // One astral character is two code units: 61 + 2 is one too many.
    EXPECT_THROW(parse(sixtyOne + "\xF0\x9F\x98\x80|s|0"), base::FormatError);
    EXPECT_EQ(parse("license|l.txt|0")[0].name, u"license") << "the one name without a folder";
}

TEST(Manifest, MalformedLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"a\\b.exe a.exe 0", "expected 'name | source | flags'"},
        {"a\\b.exe|a.exe", "expected 'name | source | flags'"},
        {"a\\b.exe||0", "source path is empty"},
        {" |a.exe|0", "name is empty"},
        {"a\\b.exe|a.exe|", "flags '' must be"},
        {"a\\b.exe|a.exe|256", "flags '256' must be"},
        {"a\\b.exe|a.exe|-1", "flags '-1' must be"},
        {"a\\b.exe|a.exe|0x4", "flags '0x4' must be"},
        {"a\\b.exe|a.exe|+4", "flags '+4' must be"},
        {"a\\b.exe|a.exe|1 2", "flags '1 2' must be"},
        {"a\\b.exe|a.exe|99999999999999999999", "must be a decimal number from 0 to 255"},
        {"readme.txt|a.exe|0", "'readme.txt' has no folder part"},
        {"License|a.exe|0", "'License' has no folder part"},
        {"a\\b\x01.exe|a.exe|0", "control character"},
        {"a\\b\xE9.exe|a.exe|0", "name is not valid UTF-8"},
        {"a\\b.exe|a\xE9.exe|0", "source path is not valid UTF-8"},
        {"A\\B.EXE|other|0", "'A\\B.EXE' is already used on line 2"},
    };
    for (const Case& c : cases) {
        const std::string text = "# first\na\\b.exe|x|0\n\n" + std::string(c.line) + "\n";
        try {
            parse(text);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const base::FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("m.txt line 4: "), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.line << " -> " << message;
        }
    }
}

}  // namespace
