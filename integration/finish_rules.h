#pragma once
// The decisions of the finishing sequence that need no Windows: what is
// written, which commands run and which services are touched, by version.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace integration {

struct VersionInfo {
    unsigned long major = 0;
    unsigned long minor = 0;
    std::u16string servicePack;
};

// "[ResponseResult]" and the result code, each line ended by CR LF.
std::string ResultFileContent(bool rebootPending);

// "<copy>" -reboot "<setup folder>": the restart form of the command line.
std::u16string ContinuationCommandLine(std::u16string_view installerCopy, std::u16string_view setupDir);

enum class ServiceRemoval { Delete, StopAndDelete, RemoveSuiteService };

struct RemovalStep {
    std::u16string name;
    ServiceRemoval operation;
};

// Drivers and service taken out before a restart, in order.
std::vector<RemovalStep> RestartRemovalPlan(bool version6Or10);

struct DriverImage {
    std::u16string service;
    std::u16string image;  // file name in the setup folder
};

std::vector<DriverImage> DriverInstallPlan(bool win64, bool version6Or10);

// The firewall command for this Windows, if any.
std::optional<std::u16string> FirewallCommand(const VersionInfo& version);

// Icacls commands that give the suite's configuration files a low integrity
// level; only Windows 6.x needs them.
std::vector<std::u16string> LowIntegrityCommands(std::u16string_view setupDir, unsigned long major);

// The position of the first known program name in the target: the shortcut's
// icon index and the assist program's argument; 0 when none matches.
int ShortcutIconIndex(std::u16string_view target);

}  // namespace integration
