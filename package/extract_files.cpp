/*
 * Runs the install step. It decodes the payload into the work folder, reads the fixed-size
 * directory from the payload's tail, then writes each listed file to its expanded destination. All
 * state passes through the shared InstallContext, so DecodePayload must precede
 * ReadPayloadDirectory, which must precede ExtractFiles. A form, when present, receives progress
 * steps and message pumping; with no form the run is silent or is the restart continuation. With a
 * form, an upgrade only marks a pending reboot and steps the bar, leaving the writing to the
 * restart continuation; a copy of the installer is placed in WorkDir for that continuation.
 */
#include "package/extract_files.h"

#include <windows.h>

#include <exception>
#include <filesystem>
#include <vector>

#include "ResUtils/xputils.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path_attributes.h"
#include "base/self_path.h"
#include "base/wide.h"
#include "integration/BaseFun.h"
#include "package/decode_payload.h"
#include "package/install_context.h"

namespace package {

namespace {

constexpr DWORD kPauseBeforeExtraction = 500;
constexpr DWORD kPausePerEntryWithForm = 30;
constexpr DWORD kPausePerServerAttempt = 200;
constexpr int kServerQuitAttempts = 10;
// Sent as the wParam of WM_QUIT, which is the exit code the server's message loop receives.
constexpr WPARAM kServerQuitCode = 1000;
constexpr wchar_t kRebootAtom[] = L"PQI_REBOOT";
constexpr wchar_t kRebootMarkerName[] = L"\\reboot";
// Copies go through a buffer of at most 1 MiB.
constexpr std::size_t kCopyChunk = 1u << 20;

std::wstring rebootMarkerPath() { return installContext().SetupDir + kRebootMarkerName; }

// An upgrade leaves the work to the restart continuation.
void handOverToRestart() {
    installContext().RebootPending = true;
    // The global atom and an empty marker file named reboot in SetupDir record the pending restart
    // outside this process; askServerToQuit later deletes the marker.
    GlobalAddAtomW(kRebootAtom);
    const HANDLE marker = CreateFileW(rebootMarkerPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

void askServerToQuit() {
    // Makes up to ten tries 200 ms apart, posting WM_QUIT to the server window each time. The loop
    // stops at the first try that finds no window, so the wait is at most about 2 seconds.
    for (int attempt = 0; attempt < kServerQuitAttempts; ++attempt) {
        Sleep(kPausePerServerAttempt);
        const HWND server = integration::FindServerWindow();
        if (!server) break;
        PostMessageW(server, WM_QUIT, kServerQuitCode, 0);
    }
    DeleteFileW(rebootMarkerPath().c_str());
}

void runModePrelude(InstallForm* form) {
    const InstallContext& context = installContext();
    if (form) {
        // The maximum is one above the steps the loop makes: 10 entries give a maximum of 11.
        form->SetProgressMaximum(context.EntryCount + 1);
        if (context.UpgradeInstall) handOverToRestart();
    } else if (context.RebootContinuation) {
        askServerToQuit();
    } else if (context.SilentMode && context.UpgradeInstall) {
        handOverToRestart();
    }
}

void copyRange(const base::File& from, std::uint64_t offset, std::uint64_t size, base::File& to) {
    // The buffer takes the smaller of 1 MiB and the range, so a 300-byte copy allocates 300 bytes;
    // a zero-size range allocates nothing and the loop does not run.
    std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, size)));
    for (std::uint64_t done = 0; done < size;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
        from.readExactAt(offset + done, std::span(chunk.data(), want));
        to.write(std::span(chunk.data(), want));
        done += want;
    }
}

// The running installer, package included, for the restart continuation. In
// the continuation the running program is that copy itself, which cannot be
// replaced: a failed copy is ignored.
void copyInstaller() {
    const std::wstring target = installerCopyPath();
    base::SetNormalAttributes(target);
    try {
        const base::File self = base::File::openForRead(base::SelfPath());
        base::File copy = base::File::createReplacing(target);
        // Copies the whole installer file byte for byte, trailer and payload included.
        copyRange(self, 0, self.size(), copy);
    } catch (const std::exception&) {
        // Ignored: the continuation then runs the copy an earlier run left.
    }
}

std::u16string expandedName(const DirectoryEntry& entry) {
    const InstallContext& context = installContext();
    std::u16string name = entry.name;
    // Placeholders in the packaged name are replaced with folders from the context, so a name
    // beginning with $setupdir lands under SetupDir.
    xputils::ReplacePlaceholder(name, u"$windows", base::u16(context.WindowsDir));
    xputils::ReplacePlaceholder(name, u"$setupdir", base::u16(context.SetupDir));
    xputils::ReplacePlaceholder(name, u"$qmrbrowserdir", base::u16(context.BrowserDir));
    return name;
}

void createFolder(std::wstring folder) {
    while (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be created
    std::filesystem::create_directories(folder, ignored);
    base::SetNormalAttributes(folder);
}

void checkEntryInsidePayload(const DirectoryEntry& entry, std::uint64_t payloadSize, const std::wstring& name) {
    // The sum is taken in 64 bits so it cannot overflow. With offset 100 and size 50, a 150-byte
    // payload passes and a 149-byte one is refused; a negative offset is also refused.
    if (entry.dataOffset < 0 ||
        static_cast<std::uint64_t>(entry.dataOffset) + static_cast<std::uint64_t>(entry.dataSize) > payloadSize)
        throw base::FormatError("The installation package is damaged: the data of " + base::displayPath(name) +
                                " lies beyond the end of the payload.");
}

// Pairs the open payload file with its size, so each entry is checked without querying the file
// again.
struct Payload {
    const base::File& file;
    std::uint64_t size;
};

void writeEntry(const Payload& payload, const DirectoryEntry& entry, const std::wstring& name) {
    std::optional<base::File> target;
    try {
        // A target that cannot be created is not an error: it marks a pending reboot and the entry
        // is skipped.
        target.emplace(base::File::createAlways(name));
    } catch (const base::SystemError&) {
        // Held open or running: the restart continuation writes it.
        installContext().RebootPending = true;
        return;
    }
    // A copy failure is held back so the target is closed and its access granted before the error
    // propagates. An entry with dataSize 0 or less leaves an empty file.
    std::exception_ptr failure;
    try {
        if (entry.dataSize > 0) {
            checkEntryInsidePayload(entry, payload.size, name);
            copyRange(payload.file, static_cast<std::uint64_t>(entry.dataOffset), static_cast<std::uint64_t>(entry.dataSize),
                      *target);
        }
    } catch (...) {
        failure = std::current_exception();  // the file is closed and granted first
    }
    target.reset();
    integration::GrantEveryoneAccess(name);
    if (failure) std::rethrow_exception(failure);
}

void extractEntry(const Payload& payload, const DirectoryEntry& entry) {
    const std::u16string expanded = expandedName(entry);
    const std::wstring folder = base::wide(xputils::FolderPart(expanded));
    // An entry whose expanded name has no folder part is skipped.
    if (folder.empty()) return;
    createFolder(folder);
    const std::wstring name = base::wide(expanded);
    if (base::PathExists(name)) {
        // An entry flagged keepExisting never replaces a file that is already there.
        if (entry.keepExisting()) return;
        base::SetNormalAttributes(name);
    }
    writeEntry(payload, entry, name);
}

}  // namespace

void ReadPayloadDirectory() {
    InstallContext& context = installContext();
    context.EntryCount = 0;
    const base::File payload = base::File::openForRead(payloadFilePath());
    const std::uint64_t size = payload.size();
    // An empty payload file leaves the directory unread; any other payload file must hold at least
    // the 46810-byte directory, which is read from its last bytes.
    if (size > 0 && size < kPayloadDirectorySize)
        throw base::FormatError("The installation package is damaged: its payload is shorter than its directory.");
    if (size >= kPayloadDirectorySize) payload.readExactAt(size - kPayloadDirectorySize, context.PayloadDirectory);
    // Counts the entries that come before the first empty name, as parseDirectory returns them.
    context.EntryCount = static_cast<int>(parseDirectory(context.PayloadDirectory).size());
}

void ExtractFiles(InstallForm* form) {
    const InstallContext& context = installContext();
    runModePrelude(form);
    Sleep(kPauseBeforeExtraction);
    const base::File payloadFile = base::File::openForRead(payloadFilePath());
    const Payload payload{payloadFile, payloadFile.size()};
    // The installer copy is made before any entry is written, so it exists even if extraction
    // stops partway.
    copyInstaller();
    for (const DirectoryEntry& entry : parseDirectory(context.PayloadDirectory)) {
        if (form) {
            form->StepProgress();
            // Pumping messages on each entry lets the form repaint and respond while this loop
            // holds its thread.
            integration::ProcessMessages();
            Sleep(kPausePerEntryWithForm);
            // With a form, an upgrade only steps the bar; this run writes no files.
            if (context.UpgradeInstall) continue;
        }
        extractEntry(payload, entry);
    }
}

bool RunInstallStep(InstallForm* form) {
    if (form) {
        form->LockForInstall();
        integration::ProcessMessages();
    }
    DecodePayload();
    ReadPayloadDirectory();
    ExtractFiles(form);
    // Failures surface as exceptions, so the function returns true whenever it returns at all.
    return true;
}

}  // namespace package
