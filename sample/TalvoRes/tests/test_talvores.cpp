/*
 * Tests for the TalvoRes library. A templated fixture builds one library from the prebuilt DLL, a
 * text and the two sample pictures, loads it once per suite and calls init. Every test then
 * queries it through LoadedLibrary. EdgeLibrary feeds crafted text to pin down line splitting, key
 * matching, truncation and picture lookup. ShippedSample uses the shipped texts.txt and checks the
 * values, messages and sections the installer reads. Two standalone tests build their own
 * libraries to cover the freeAll/init cycle and libraries without data or with a corrupted block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ResUtils/text_rules.h"
#include "base/le.h"
#include "sample/TalvoRes/tests/library_fixture.h"
#include "tools/pqpack/library_builder.h"
#include "tools/pqpack/picture_file.h"
#include "tools/pqpack/text_file.h"

namespace {

using talvores_test::LoadedLibrary;
using talvores_test::ScratchFolder;

// Copies each char16_t unit into a wchar_t unchanged. With Windows' 16-bit wchar_t, a surrogate
// pair stays two units.
std::wstring wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// Appends ten digits at a time starting from empty, so the result is exactly 2000 units, longer
// than the string buffer the export fills.
std::u16string longValue() {
    std::u16string value;
    while (value.size() < 2000) value += u"0123456789";
    return value;
}

// Mixes CRLF, bare LF and a bare CR (after "two blanks") and ends without a line break. It also
// holds a duplicate key, a value containing '=', keys with leading blanks or '#', lines without
// '=' and a character outside the BMP.
const std::u16string kEdgeText = u"; edge cases\r\n"
                                 u" setup_Key=value of a message key\r\n"
                                 u"\r\n"
                                 u"#setup_Caption=Setup - \n"
                                 u"  indented=two blanks\r"
                                 u"long=" + longValue() + u"\r\n"
                                 u"first=one\n"
                                 u"first=two\n"
                                 u"greeting=Gr\u00fc\u00dfe \U0001F600\n"
                                 u"[section]\n"
                                 u"pair=a=b\n"
                                 u"\n"
                                 u"last";

// One entry per line of kEdgeText, 13 in all, in order and without line-end characters. Blank
// lines stay as empty strings, and the unterminated "last" still counts as a line.
const std::vector<std::wstring> kEdgeLines{L"; edge cases",
                                           L" setup_Key=value of a message key",
                                           L"",
                                           L"#setup_Caption=Setup - ",
                                           L"  indented=two blanks",
                                           L"long=" + wide(longValue()),
                                           L"first=one",
                                           L"first=two",
                                           L"greeting=Gr\u00fc\u00dfe \U0001F600",
                                           L"[section]",
                                           L"pair=a=b",
                                           L"",
                                           L"last"};

// Keeps the first count units of the buffer. A negative count is clamped to 0 so substr never
// receives a huge length.
std::wstring answered(const LoadedLibrary::Answer& answer) {
    return answer.buffer.substr(0, static_cast<std::size_t>(std::max(answer.count, 0)));
}

// One library built from a text and the two sample pictures, loaded once for
// the whole suite; `Text` names the text and the suite's scratch folder.
template <typename Text>
class LibrarySuite : public ::testing::Test {
protected:
    // Runs once per template instantiation, so EdgeText and ShippedText each get their own folder
    // and library. If the ASSERT fails, gtest leaves this function before init, and SetUp then
    // fails each test instead of calling null exports.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<ScratchFolder>(Text::kFolder);
        const auto built = pqpack::buildResourceLibrary(
            talvores_test::prebuiltLibrary(), Text::text(),
            {talvores_test::samplePicture("setup1.bmp"), talvores_test::samplePicture("setup2.bmp")});
        library_ = std::make_unique<LoadedLibrary>(talvores_test::writeLibrary(folder_->path(), built));
        ASSERT_TRUE(library_->complete()) << "an export is missing under its plain name";
        library_->init();
    }
    // freeAll runs only when every export resolved. The library is reset before the folder so the
    // DLL is unloaded before remove_all deletes it, because Windows will not delete a loaded DLL.
    static void TearDownTestSuite() {
        if (library_ && library_->complete()) library_->freeAll();
        library_.reset();
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(library_ && library_->complete()); }

    static const LoadedLibrary& lib() { return *library_; }

private:
    // Static inline members exist once per instantiation, shared by all tests of that suite.
    static inline std::unique_ptr<ScratchFolder> folder_;
    static inline std::unique_ptr<LoadedLibrary> library_;
};

// Edge-case text.
struct EdgeText {
    static constexpr char kFolder[] = "edge";
    static std::u16string text() { return kEdgeText; }
};

class EdgeLibrary : public LibrarySuite<EdgeText> {};

// The expected text follows the first '=' of the first line whose part before '=' equals the key
// exactly, leading blanks and '#' included. So "first" gives "one", not "two", and "pair" gives
// "a=b". count is in UTF-16 units: 8 for the greeting, whose last character takes two.
TEST_F(EdgeLibrary, KeysAnswerTheTextAfterTheFirstEqualsOfTheFirstMatchingLine) {
    struct Case {
        std::wstring key, text;
    };
    for (const Case& c : {Case{L" setup_Key", L"value of a message key"}, Case{L"#setup_Caption", L"Setup - "},
                          Case{L"  indented", L"two blanks"}, Case{L"first", L"one"}, Case{L"pair", L"a=b"},
                          Case{L"greeting", L"Gr\u00fc\u00dfe \U0001F600"}}) {
        const auto answer = lib().textOf(c.key);
        EXPECT_EQ(answer.count, static_cast<std::int32_t>(c.text.size()));
        EXPECT_EQ(answered(answer), c.text);
        // The export writes a terminator right after the text, at index count.
        EXPECT_EQ(answer.buffer[c.text.size()], L'\0') << "terminator after the text";
    }
}

TEST_F(EdgeLibrary, MissingKeysAnswerNothing) {
    // Keys that match only once trimmed ("setup_Key", "indented") are not found. Lines with no '='
    // ("last", "[section]") and the empty key answer nothing.
    for (const std::wstring key : {L"missing", L"setup_Key", L"indented", L"last", L"", L"[section]"}) {
        const auto answer = lib().textOf(key);
        EXPECT_EQ(answer.count, 0);
        // The buffer was prefilled with guard units, so a 0 here shows the export still wrote a
        // terminator for a missing key.
        EXPECT_EQ(answer.buffer[0], L'\0');
    }
}

// The 2000-unit value is cut to kStringCapacity - 1 units, with the terminator in the last slot of
// the capacity. The kGuardUnits units after it must still hold kGuard, showing nothing was written
// past kStringCapacity.
TEST_F(EdgeLibrary, LongTextIsCutAt1023UnitsAndNothingPastTheBufferIsWritten) {
    const auto answer = lib().textOf(L"long");
    ASSERT_EQ(answer.count, rescontract::kStringCapacity - 1);
    EXPECT_EQ(answered(answer), wide(longValue()).substr(0, rescontract::kStringCapacity - 1));
    EXPECT_EQ(answer.buffer[rescontract::kStringCapacity - 1], L'\0');
    const std::wstring guard = answer.buffer.substr(rescontract::kStringCapacity);
    EXPECT_EQ(guard, std::wstring(talvores_test::kGuardUnits, talvores_test::kGuard));
}

TEST_F(EdgeLibrary, EveryLineIsHandedOverInOrderUnaltered) {
    // Starts at -1 so a count that lines() never stores is noticed.
    std::int32_t count = -1;
    const auto lines = lib().lines(&count);
    EXPECT_EQ(lines, kEdgeLines);
    EXPECT_EQ(count, static_cast<std::int32_t>(kEdgeLines.size()));
}

// The same bytes come back for three spellings that differ only in case. checkBmp confirms they
// form a 165x300, 24-bit BMP.
TEST_F(EdgeLibrary, PicturesAreFoundWithoutRegardToCase) {
    const auto expected = talvores_test::samplePicture("setup1.bmp").bytes;
    for (const std::wstring name : {L"setup1.bmp", L"SETUP1.BMP", L"Setup1.Bmp"}) {
        const auto handed = lib().picture(name);
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0], expected);
        const pqpack::BmpShape shape = pqpack::checkBmp(handed[0], "setup1.bmp");
        EXPECT_EQ(shape.width, 165);
        EXPECT_EQ(shape.height, 300);
        EXPECT_EQ(shape.bitsPerPixel, 24);
    }
}

// A missing extension, an empty name or a trailing blank finds nothing: the whole name must match
// apart from case.
TEST_F(EdgeLibrary, UnknownPicturesHandOverNothing) {
    for (const std::wstring name : {L"setup3.bmp", L"setup1", L"", L"setup1.bmp "})
        EXPECT_TRUE(lib().picture(name).empty());
}

// After freeAll, texts, lines and pictures all answer nothing. A second init restores them, so
// freeAll leaves the library reusable.
TEST(SampleLibrary, FreeEndsTheAnswersAndInitBringsThemBack) {
    const ScratchFolder folder("reinit");
    const auto built = pqpack::buildResourceLibrary(talvores_test::prebuiltLibrary(), u"k=v\n",
                                                    {talvores_test::samplePicture("setup2.bmp")});
    const LoadedLibrary lib(talvores_test::writeLibrary(folder.path(), built));
    ASSERT_TRUE(lib.complete());
    lib.init();
    EXPECT_EQ(answered(lib.textOf(L"k")), L"v");
    lib.freeAll();
    EXPECT_EQ(lib.textOf(L"k").count, 0);
    EXPECT_TRUE(lib.lines().empty());
    EXPECT_TRUE(lib.picture(L"setup2.bmp").empty());
    lib.init();
    EXPECT_EQ(answered(lib.textOf(L"k")), L"v");
    EXPECT_EQ(lib.picture(L"setup2.bmp").size(), 1u);
    lib.freeAll();
}

// Without data, or with a damaged block, the library answers like one without texts.
TEST(SampleLibrary, NoOrDamagedDataAnswersNothing) {
    std::vector<std::byte> damaged = pqpack::buildResourceLibrary(talvores_test::prebuiltLibrary(), u"k=v\n",
                                                                  {talvores_test::samplePicture("setup2.bmp")});
    // The footer, kFooterSize bytes at the end, starts with the appended block's size measured
    // back from the end of the file. So damaged.size() - blockSize is the block's first byte,
    // where the text count is overwritten.
    const std::uint32_t blockSize = base::readU32(damaged, damaged.size() - resdata::kFooterSize);
    base::writeU32(damaged, damaged.size() - blockSize, 0x7FFFFFFF);  // a text count far past the block

    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    // "prebuilt" is the DLL with nothing appended. Each case writes its TalvoRes.dll into its own
    // scratch folder named after the case.
    for (const Case& c : {Case{"prebuilt", talvores_test::prebuiltLibrary()}, Case{"damaged", damaged}}) {
        SCOPED_TRACE(c.what);
        const ScratchFolder folder(c.what);
        const LoadedLibrary lib(talvores_test::writeLibrary(folder.path(), c.bytes));
        ASSERT_TRUE(lib.complete());
        lib.init();
        EXPECT_EQ(lib.textOf(L"k").count, 0);
        std::int32_t count = -1;
        EXPECT_TRUE(lib.lines(&count).empty());
        // The count must be set to 0, not left at -1.
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(lib.picture(L"setup2.bmp").empty());
        lib.freeAll();
    }
}

// The shipped sample texts.
struct ShippedText {
    static constexpr char kFolder[] = "sample";
    // Read from the program folder when the suite is set up.
    static std::u16string text() { return pqpack::readTextFile(talvores_test::programFolder() / "texts.txt"); }
};

// The shipped sample texts and pictures, through the library, as the installer asks for them.
class ShippedSample : public LibrarySuite<ShippedText> {
protected:
    // Narrows unit by unit back to char16_t, so results compare directly with u"" literals.
    static std::u16string text(const std::wstring& key) {
        const std::wstring value = answered(lib().textOf(key));
        return {value.begin(), value.end()};
    }
    static restext::Lines lines() {
        restext::Lines result;
        for (const std::wstring& line : lib().lines()) result.emplace_back(line.begin(), line.end());
        return result;
    }
};

// Message keys are stored with a leading blank, so each lookup prepends one. Each message must be
// non-empty and must format with the number of arguments the installer passes (0 or 1). Header
// messages must also contain a comma.
TEST_F(ShippedSample, MessagesFormatWithTheArgumentsTheInstallerPasses) {
    struct Case {
        std::wstring key;
        std::size_t arguments;
        bool header;  // title and description split at the first comma
    };
    const std::vector<Case> cases{
        {L"setup_check_talvosvr", 1, false}, {L"setup_OldVersionFound", 1, false}, {L"setup_DirError", 0, false},
        {L"setup_DirExist", 0, false},       {L"setup_InitPass", 1, false},        {L"setup_RetryPass", 1, false},
        {L"setup_SavePass", 1, false},       {L"setup_Cancel", 0, true},           {L"setup_Welcome", 0, true},
        {L"setup_License", 0, true},         {L"setup_Destination", 0, true},      {L"setup_Installing", 0, true},
        {L"setup_Password", 0, true},        {L"setup_CompleteReboot", 0, true},   {L"setup_AcceptBtn", 0, false},
        {L"setup_SetupBtn", 0, false},       {L"setup_CompleteBtn", 0, false},
    };
    const std::vector<std::u16string> arguments{u"Varnoxle Family Guard"};
    for (const Case& c : cases) {
        const std::u16string message = text(L" " + c.key);
        EXPECT_FALSE(message.empty()) << "no text for message key " << std::string(c.key.begin(), c.key.end());
        // Takes the first c.arguments elements: none, or the product name.
        const std::span<const std::u16string> given(arguments.data(), c.arguments);
        EXPECT_NO_THROW(restext::formatMessage(message, given)) << std::string(c.key.begin(), c.key.end());
        if (c.header) {
            EXPECT_NE(message.find(u','), std::u16string::npos) << std::string(c.key.begin(), c.key.end());
        }
    }
    EXPECT_NE(text(L" setup_DirExist").find(u"$setupdir"), std::u16string::npos);
}

TEST_F(ShippedSample, ConfigurationValues) {
    EXPECT_EQ(text(L"setupdir"), u"$pf\\varnoxle");
    EXPECT_EQ(text(L"qmrbrowserdir"), u"$pf\\qmrbrowser");
    EXPECT_EQ(text(L"config"), u"\"$setupdir\\update.exe\" -C");
    EXPECT_EQ(text(L"initpwd"), u"1");
    EXPECT_EQ(text(L"school"), u"1");
    // 38 units is the braced registry form of a GUID. The test only checks its shape and that it
    // is not the GUID named in the failure message.
    const std::u16string guid = text(L"guid");
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), u'{');
    EXPECT_EQ(guid.back(), u'}');
    EXPECT_NE(guid, u"{7A2F19D3-C640-4E15-0002-83B6D05E1F72}") << "the edition that searches for earlier products";
    for (const std::wstring key : {L"name", L"browsername", L"ver", L"publish", L"url", L"#setup_NextButton"})
        EXPECT_FALSE(text(key).empty()) << std::string(key.begin(), key.end());
    // rfind with position 0 can only match at the start, so comparing with 0 is a starts-with
    // check.
    EXPECT_EQ(text(L"url").rfind(u"https://www.example.com/", 0), 0u);
    const std::u16string completeReboot = text(L"#setup_CompleteReboot");
    EXPECT_NE(completeReboot.find(u"$name"), std::u16string::npos);
    EXPECT_EQ(completeReboot.find(u"<br>"), std::u16string::npos) << "shown without line-break expansion";
}

// Collects the component of every line formLines yields for form "setup" and requires each wizard
// component among them. From the first line starting with '[' onward, no line may be a form ('#')
// or message (' ') line.
TEST_F(ShippedSample, FormLinesCaptionTheWizardBeforeTheFirstSection) {
    const std::vector<std::u16string> components{
        u"Caption",      u"Welcome1",  u"Welcome2",  u"Folder2",    u"FolderInstalled", u"FolderButton",
        u"InstallLabel", u"PassLabel", u"Password1", u"Password2",  u"RebootCheck",     u"PrevButton",
        u"NextButton",   u"CancelButton", u"Complete"};
    const restext::Lines all = lines();
    // Without any section this is all.end(), and the final loop checks nothing.
    const auto firstSection = std::find_if(all.begin(), all.end(), [](const auto& l) { return l.starts_with(u"["); });
    std::vector<std::u16string> captioned;
    for (const restext::FormLine& line : restext::formLines(all, u"setup", u"Suite", u"1.0"))
        captioned.push_back(line.component);
    for (const std::u16string& component : components)
        EXPECT_NE(std::find(captioned.begin(), captioned.end(), component), captioned.end())
            << std::string(component.begin(), component.end());
    EXPECT_EQ(text(L"#setup_Caption"), u"Setup - ") << "the product name follows directly";
    EXPECT_FALSE(text(L"#main_Caption").empty()) << "the suite's other forms have their lines too";
    for (auto it = firstSection; it != all.end(); ++it)
        EXPECT_FALSE(it->starts_with(u"#") || it->starts_with(u" ")) << "form or message line inside a section";
}

// extractSection yields a section's lines in file order. The shortcut section must match exactly,
// and the desktop shortcut must use the configured browsername.
TEST_F(ShippedSample, ShortcutSections) {
    const restext::Lines all = lines();
    const restext::Lines shortcuts = restext::extractSection(all, u"shortcut");
    const restext::Lines expected{u"assist=tlvassist.exe",
                                  u"$group\\$name=$setupdir\\TalvoSvr.exe",
                                  u"$group\\Settings=$setupdir\\TlvSetu1.exe",
                                  u"$group\\Screenshot Viewer=$setupdir\\ssview.exe",
                                  u"$group\\Activity Log=$setupdir\\logview.exe",
                                  u"$group\\Help=$setupdir\\help.chm",
                                  u"$group\\Uninstall $name=$setupdir\\uninst.exe"};
    EXPECT_EQ(shortcuts, expected);
    EXPECT_EQ(restext::extractSection(all, u"qmrbrowsershortcut"),
              restext::Lines{u"$desktop\\" + text(L"browsername") + u"=$qmrbrowserdir\\qmrbrowser.exe"});
}

// Both wizard pictures must come back once each, as 24-bit BMPs of the given sizes.
TEST_F(ShippedSample, WizardPictures) {
    struct Case {
        std::wstring name;
        std::int32_t width, height;
    };
    for (const Case& c : {Case{L"setup1.bmp", 165, 300}, Case{L"setup2.bmp", 64, 64}}) {
        const auto handed = lib().picture(c.name);
        ASSERT_EQ(handed.size(), 1u);
        const pqpack::BmpShape shape = pqpack::checkBmp(handed[0], "picture");
        EXPECT_EQ(shape.width, c.width);
        EXPECT_EQ(shape.height, c.height);
        EXPECT_EQ(shape.bitsPerPixel, 24);
    }
}

}  // namespace
