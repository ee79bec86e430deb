/*
 * Makes the finishing sequence's decisions without calling Windows: the result file text, the
 * restart command line, the driver install and removal lists, the firewall and Icacls commands,
 * and the shortcut icon indices. Each function depends only on its arguments and fixed tables; the
 * Windows-facing files call these and then act on the results.
 */
#include "integration/finish_rules.h"

#include <array>

#include "ResUtils/xputils.h"

namespace integration {

namespace {

// Same name as kSuiteServiceName, held as char16_t for the removal plan.
constexpr char16_t kSuiteService[] = u"varnoxleService";
// How many zero-suffixed tlvPS names follow the plain one in the removal plan.
constexpr int kExtraFilterNames = 101;
// The first name found wins and its position is the icon index, so a target holding two names gets
// the earlier one's index.
constexpr std::array<std::u16string_view, 8> kIconIndexTable{
    u"control.exe", u"uninst.exe", u"help.chm", u"tlvsetu1.exe",
    u"logview.exe", u"ssview.exe", u"talvosvr.exe", u"update.exe"};
constexpr std::array<std::u16string_view, 5> kLowIntegrityFiles{
    u"commend.ini", u"Talvos.tdb", u"Setup.ini", u"sxdomain.dat", u"talvoh.ini"};

}  // namespace

std::string ResultFileContent(bool rebootPending) {
    // E.g. true gives "[ResponseResult]\r\nResultCode=-1\r\n".
    return std::string("[ResponseResult]\r\nResultCode=") + (rebootPending ? "-1" : "0") + "\r\n";
}

std::u16string ContinuationCommandLine(std::u16string_view installerCopy, std::u16string_view setupDir) {
    std::u16string line = u"\"";
    line.append(installerCopy).append(u"\" -reboot \"").append(setupDir).append(u"\"");
    return line;
}

std::vector<RemovalStep> RestartRemovalPlan(bool version6Or10) {
    // tlvFS is only marked for deletion, tlvwr is stopped first; on 6.x or 10 tlvNokl follows,
    // then tlvPS, tlvPS0, tlvPS00 and so on up to 101 zeros, 106 steps in all; otherwise 3. The
    // suite service is always last.
    std::vector<RemovalStep> plan{{u"tlvFS", ServiceRemoval::Delete}, {u"tlvwr", ServiceRemoval::StopAndDelete}};
    if (version6Or10) {
        plan.push_back({u"tlvNokl", ServiceRemoval::Delete});
        std::u16string name = u"tlvPS";
        // The name gains one zero each round, and each push stores a copy at its current length.
        plan.push_back({name, ServiceRemoval::StopAndDelete});
        for (int zeros = 1; zeros <= kExtraFilterNames; ++zeros) {
            name.push_back(u'0');
            plan.push_back({name, ServiceRemoval::StopAndDelete});
        }
    }
    plan.push_back({kSuiteService, ServiceRemoval::RemoveSuiteService});
    return plan;
}

std::vector<DriverImage> DriverInstallPlan(bool win64, bool version6Or10) {
    std::vector<DriverImage> plan;
    if (win64) {
        // Only 64-bit systems get tlvwr; a 32-bit one installs tlvFS and, on 6.x or 10, tlvNokl
        // and tlvPS.
        plan = {{u"tlvFS", u"tlvfs64.sys"}, {u"tlvwr", u"tlvwr64.sys"}};
        if (version6Or10) plan.insert(plan.end(), {{u"tlvNokl", u"tlvnokl64.sys"}, {u"tlvPS", u"tlvps64.sys"}});
    } else {
        plan = {{u"tlvFS", u"tlvfs.sys"}};
        if (version6Or10) plan.insert(plan.end(), {{u"tlvNokl", u"tlvnokl.sys"}, {u"tlvPS", u"tlvps.sys"}});
    }
    return plan;
}

std::optional<std::u16string> FirewallCommand(const VersionInfo& version) {
    // Major 6 and up use advfirewall, 5.1 only with Service Pack 2 or 3, and any other version
    // gets none; both commands open inbound TCP port 10881.
    if (version.major >= 6)
        return u"netsh advfirewall firewall add rule name=\"TlvWebPort\" protocol=TCP dir=in localport=10881 "
               u"action=allow";
    if (version.major == 5 && version.minor == 1 &&
        (version.servicePack == u"Service Pack 2" || version.servicePack == u"Service Pack 3"))
        return u"netsh firewall set portopening TCP 10881 TlvWebPort ENABLE ALL";
    return std::nullopt;
}

std::vector<std::u16string> LowIntegrityCommands(std::u16string_view setupDir, unsigned long major) {
    std::vector<std::u16string> commands;
    // Only major version 6 gets commands; 10 and others get an empty list.
    if (major != 6) return commands;
    for (const std::u16string_view file : kLowIntegrityFiles) {
        std::u16string command = u"Icacls.exe \"";
        command.append(setupDir).append(u"\\").append(file).append(u"\" /SetIntegrityLevel Level:L");
        commands.push_back(std::move(command));
    }
    return commands;
}

int ShortcutIconIndex(std::u16string_view target) {
    // Case is folded, so C:\Suite\Control.EXE matches control.exe at index 0; a match anywhere
    // counts, so mycontrol.exe matches too.
    const std::u16string lowered = xputils::lowerAscii(target);
    for (std::size_t index = 0; index < kIconIndexTable.size(); ++index)
        if (lowered.find(kIconIndexTable[index]) != std::u16string::npos) return static_cast<int>(index);
    return 0;
}

}  // namespace integration
