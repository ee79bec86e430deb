#include <gtest/gtest.h>

#include "integration/finish_rules.h"
#include "integration/grant_policy.h"

namespace {

using namespace integration;

TEST(FinishRules, ResultFileBytes) {
    EXPECT_EQ(ResultFileContent(false), "[ResponseResult]\r\nResultCode=0\r\n");
    EXPECT_EQ(ResultFileContent(false).size(), 32u);
    EXPECT_EQ(ResultFileContent(true), "[ResponseResult]\r\nResultCode=-1\r\n");
    EXPECT_EQ(ResultFileContent(true).size(), 33u);
}

TEST(FinishRules, ContinuationCommandQuotesBothPaths) {
    EXPECT_EQ(ContinuationCommandLine(u"C:\\Windows\\temp\\pqinst.exe", u"D:\\My Suite"),
              u"\"C:\\Windows\\temp\\pqinst.exe\" -reboot \"D:\\My Suite\"");
}

TEST(FinishRules, RestartRemovalByVersion) {
    const auto xp = RestartRemovalPlan(false);
    ASSERT_EQ(xp.size(), 3u);
    EXPECT_EQ(xp[0].name, u"tlvFS");
    EXPECT_EQ(xp[0].operation, ServiceRemoval::Delete);
    EXPECT_EQ(xp[1].name, u"tlvwr");
    EXPECT_EQ(xp[1].operation, ServiceRemoval::StopAndDelete);
    EXPECT_EQ(xp[2].operation, ServiceRemoval::RemoveSuiteService);

    const auto modern = RestartRemovalPlan(true);
    ASSERT_EQ(modern.size(), 106u);
    EXPECT_EQ(modern[2].name, u"tlvNokl");
    EXPECT_EQ(modern[2].operation, ServiceRemoval::Delete);
    EXPECT_EQ(modern[3].name, u"tlvPS");
    EXPECT_EQ(modern[4].name, u"tlvPS0");
    EXPECT_EQ(modern[104].name, u"tlvPS" + std::u16string(101, u'0'));
    EXPECT_EQ(modern[104].name.size(), 106u);
    EXPECT_EQ(modern[105].name, u"varnoxleService");
}

TEST(FinishRules, DriversByWidthAndVersion) {
    struct Case {
        bool win64, modern;
        std::vector<std::u16string> images;
    };
    for (const Case& c : {Case{false, true, {u"tlvfs.sys", u"tlvnokl.sys", u"tlvps.sys"}},
                          Case{true, false, {u"tlvfs64.sys", u"tlvwr64.sys"}},
                          Case{true, true, {u"tlvfs64.sys", u"tlvwr64.sys", u"tlvnokl64.sys", u"tlvps64.sys"}},
                          Case{false, false, {u"tlvfs.sys"}}}) {
        std::vector<std::u16string> images;
        for (const DriverImage& d : DriverInstallPlan(c.win64, c.modern)) images.push_back(d.image);
        EXPECT_EQ(images, c.images);
    }
    EXPECT_EQ(DriverInstallPlan(true, true)[3].service, u"tlvPS");
}

TEST(FinishRules, FirewallCommandByVersion) {
    struct Case {
        VersionInfo version;
        const char16_t* startsWith;
    };
    for (const Case& c : {Case{{10, 0, u""}, u"netsh advfirewall"}, Case{{6, 1, u"Service Pack 1"}, u"netsh advfirewall"},
                          Case{{5, 1, u"Service Pack 3"}, u"netsh firewall set portopening TCP 10881"},
                          Case{{5, 1, u"Service Pack 2"}, u"netsh firewall"}, Case{{5, 1, u"Service Pack 1"}, nullptr},
                          Case{{5, 1, u"service pack 3"}, nullptr}, Case{{5, 2, u"Service Pack 2"}, nullptr}}) {
        const auto command = FirewallCommand(c.version);
        ASSERT_EQ(command.has_value(), c.startsWith != nullptr) << c.version.major << "." << c.version.minor;
        if (command) {
            EXPECT_EQ(command->rfind(c.startsWith, 0), 0u);
        }
    }
}

TEST(FinishRules, LowIntegrityOnlyOnVersion6) {
    EXPECT_TRUE(LowIntegrityCommands(u"C:\\S", 5).empty());
    EXPECT_TRUE(LowIntegrityCommands(u"C:\\S", 10).empty());
    const auto commands = LowIntegrityCommands(u"C:\\S", 6);
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0], u"Icacls.exe \"C:\\S\\commend.ini\" /SetIntegrityLevel Level:L");
    EXPECT_EQ(commands[4], u"Icacls.exe \"C:\\S\\talvoh.ini\" /SetIntegrityLevel Level:L");
}

TEST(FinishRules, ShortcutIconIndex) {
    struct Case {
        std::u16string target;
        int index;
    };
    for (const Case& c : {Case{u"$setupdir\\TlvSetu1.exe", 3}, Case{u"C:\\Suite\\Update.EXE", 7},
                          Case{u"uninst.exe update.exe", 1}, Case{u"nothing.exe", 0}, Case{u"control.exe", 0},
                          Case{u"$setupdir\\TalvoSvr.exe", 6}, Case{u"help.chm", 2}})
        EXPECT_EQ(ShortcutIconIndex(c.target), c.index) << std::string(c.target.begin(), c.target.end());
}

TEST(GrantPolicy, ExecutableCodeGetsNoGrant) {
    for (const char16_t* path : {u"C:\\S\\a.EXE", u"C:\\S\\b.dll", u"C:\\S\\d.sys", u"C:\\S\\h.chm", u"C:\\S\\x.Js",
                                 u"C:\\S\\b.dll.", u"C:\\S\\a.exe . "})
        EXPECT_TRUE(IsExecutableCode(path));
    for (const char16_t* path :
         {u"C:\\S\\a.ini", u"C:\\S\\b.tdb", u"C:\\S.exe\\data", u"C:\\S\\noext", u"C:\\S\\a.json", u"..."})
        EXPECT_FALSE(IsExecutableCode(path));
    EXPECT_EQ(GrantCommandLine(u"C:\\S\\a.ini", u"Everyone"), u"cacls.exe \"C:\\S\\a.ini\" /g \"Everyone\":c /e");
}

}  // namespace
