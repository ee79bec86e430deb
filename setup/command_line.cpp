/*
 * Turns a raw command line into parameters and reads the installer's switches from them.
 * splitParameters yields the list with the program in slot 0. readCommandLine then scans from slot
 * 1 and fills a CommandLine with the run mode, the result file and an optional setup folder. A
 * reboot continuation is recognised only in its exact three-parameter form.
 */
#include "setup/command_line.h"

#include "ResUtils/xputils.h"

namespace setup {

namespace {

// Control characters and the blank separate parameters; character 0 is not a separator and stays
// inside a parameter.
bool isSeparator(char16_t c) { return c >= 1 && c <= 32; }

std::u16string valueAfter(const std::u16string& parameter, std::size_t prefixLength) {
    // Drops the switch prefix and keeps at most 255 units, so "-f2C:\r.txt" gives "C:\r.txt".
    return parameter.substr(prefixLength, kMaxParameterValue);
}

}  // namespace

std::vector<std::u16string> splitParameters(std::u16string_view commandLine) {
    std::vector<std::u16string> parameters;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        while (i < commandLine.size() && isSeparator(commandLine[i])) ++i;
        if (i >= commandLine.size()) break;
        std::u16string parameter;
        bool quoted = false;
        // A quote toggles grouping and is dropped, so `a"b c"d` becomes the single parameter `ab
        // cd`. An unclosed quote runs to the end of the line.
        for (; i < commandLine.size() && (quoted || !isSeparator(commandLine[i])); ++i) {
            if (commandLine[i] == u'"')
                quoted = !quoted;
            else
                parameter.push_back(commandLine[i]);
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

CommandLine readCommandLine(const std::vector<std::u16string>& parameters, bool upgradeInstall) {
    CommandLine result;
    // Matches only program, "-reboot", folder. With any other count, "-reboot" is ignored by the
    // scan below.
    if (parameters.size() == 3 && parameters[1] == u"-reboot") {
        result.mode = RunMode::RebootContinuation;
        result.setupDir = parameters[2];
        return result;
    }
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        const std::u16string& parameter = parameters[i];
        // Later parameters overwrite earlier ones. "-s" must match whole, while "-f2" and "path"
        // are prefixes, so "PATHC:\x" sets setupDir to "C:\x".
        if (xputils::equalsIgnoringAsciiCase(parameter, u"-s")) result.mode = RunMode::Silent;
        if (xputils::startsWithIgnoringAsciiCase(parameter, u"-f2")) result.resultFile = valueAfter(parameter, 3);
        if (xputils::startsWithIgnoringAsciiCase(parameter, u"path") && !upgradeInstall)
            result.setupDir = valueAfter(parameter, 4);
    }
    return result;
}

}  // namespace setup
