#include <gtest/gtest.h>

#include "setup/command_line.h"

namespace {

using setup::readCommandLine;
using setup::RunMode;
using setup::splitParameters;

TEST(CommandLine, SplitsByPlatformRules) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> parameters;
    };
    const std::vector<Case> cases{
        {u"a.exe -s", {u"a.exe", u"-s"}},
        {u"  a.exe\t-s \x01 x  ", {u"a.exe", u"-s", u"x"}},
        {u"\"C:\\Program Files\\a.exe\" -reboot \"D:\\My Suite\"", {u"C:\\Program Files\\a.exe", u"-reboot", u"D:\\My Suite"}},
        {u"a.exe pa\"th D:\\x y\"z", {u"a.exe", u"path D:\\x yz"}},
        {u"a.exe \"\"", {u"a.exe", u""}},
        {u"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitParameters(c.line), c.parameters);
}

TEST(CommandLine, Grammar) {
    struct Case {
        const char* what;
        std::vector<std::u16string> parameters;  // after parameter 0
        bool upgrade;
        RunMode mode;
        std::u16string resultFile;
        std::optional<std::u16string> setupDir;
    };
    const std::u16string longValue(300, u'x');
    const std::vector<Case> cases{
        {"nothing", {}, false, RunMode::Interactive, u"", std::nullopt},
        {"restart form", {u"-reboot", u"D:\\X"}, false, RunMode::RebootContinuation, u"", u"D:\\X"},
        {"restart form ignores upgrade", {u"-reboot", u"D:\\X\\"}, true, RunMode::RebootContinuation, u"", u"D:\\X\\"},
        {"restart form is case-sensitive", {u"-REBOOT", u"D:\\X"}, false, RunMode::Interactive, u"", std::nullopt},
        {"restart form needs exactly two", {u"-reboot", u"D:\\X", u"-s"}, false, RunMode::Silent, u"", std::nullopt},
        {"restart form only first", {u"D:\\X", u"-reboot"}, false, RunMode::Interactive, u"", std::nullopt},
        {"-s", {u"-s"}, false, RunMode::Silent, u"", std::nullopt},
        {"-S", {u"-S"}, false, RunMode::Silent, u"", std::nullopt},
        {"-silent is not -s", {u"-silent"}, false, RunMode::Interactive, u"", std::nullopt},
        {"-F2", {u"-F2C:\\r.ini"}, false, RunMode::Interactive, u"C:\\r.ini", std::nullopt},
        {"bare -f2", {u"-f2"}, false, RunMode::Interactive, u"", std::nullopt},
        {"example", {u"-s", u"-f2C:\\Temp\\r.ini", u"pathD:\\Programs\\Suite"}, false, RunMode::Silent,
         u"C:\\Temp\\r.ini", u"D:\\Programs\\Suite"},
        {"PATH", {u"PATHD:\\Dest"}, false, RunMode::Interactive, u"", u"D:\\Dest"},
        {"path ignored on upgrade", {u"PATHD:\\Dest"}, true, RunMode::Interactive, u"", std::nullopt},
        {"last path wins", {u"pathA", u"pathB"}, false, RunMode::Interactive, u"", u"B"},
        {"last -f2 wins", {u"-f2A", u"-f2B"}, false, RunMode::Interactive, u"B", std::nullopt},
        {"long -f2 cut", {u"-f2" + longValue}, false, RunMode::Interactive, longValue.substr(0, 255), std::nullopt},
        {"long path cut", {u"path" + longValue}, false, RunMode::Interactive, u"", longValue.substr(0, 255)},
        {"unknown ignored", {u"/s", u"-x"}, false, RunMode::Interactive, u"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> parameters{u"C:\\setup.exe"};
        parameters.insert(parameters.end(), c.parameters.begin(), c.parameters.end());
        const setup::CommandLine result = readCommandLine(parameters, c.upgrade);
        EXPECT_EQ(result.mode, c.mode) << c.what;
        EXPECT_EQ(result.resultFile, c.resultFile) << c.what;
        EXPECT_EQ(result.setupDir, c.setupDir) << c.what;
    }
}

}  // namespace
