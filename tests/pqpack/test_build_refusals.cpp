/*
 * Tests pqpack's build step against bad inputs and at its size limits. Each refusal case gets a
 * fresh Workspace holding inputs and an earlier setup.exe, lets a Setup lambda write the manifest
 * and adjust the BuildRequest, and expects buildPackage to throw a message naming the culprit.
 * Every case then checks that the earlier output and its folder are unchanged. Further tests cover
 * an interrupted pack, the largest accepted directory, and planInstaller's bounds below 2 GiB.
 */
#include <gtest/gtest.h>

#include <cstring>  // tests/unit/temp_dir.h uses std::memcpy without including it
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/error.h"
#include "tests/unit/temp_dir.h"
#include "tools/pqpack/build.h"
#include "tools/pqpack/inspect.h"
#include "tools/pqpack/layout.h"

namespace {

namespace fs = std::filesystem;
using pqpack::BuildRequest;
using pqpack::kOffsetLimit;

// Binary with truncation, so exactly these bytes land, with no line-end translation.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Sparse: the refusals must come before any of these bytes are read.
void writeHole(const fs::path& path, std::uint64_t size) {
    writeText(path, "");
    // Resizing an empty file gives exactly `size` zero bytes without the test writing them.
    fs::resize_file(path, size);
}

std::string manyEntries(std::size_t count) {
    std::string text;
    // Distinct names that share one source; a count of 2 gives entries f0 and f1, both from a.txt.
    for (std::size_t i = 0; i < count; ++i) text += "$setupdir\\f" + std::to_string(i) + "|a.txt|0\n";
    return text;
}

// Inputs in one folder, the output alone in another, where an earlier build
// already left an installer that a refused build must not touch.
class Workspace {
public:
    Workspace() {
        fs::create_directories(inputs());
        fs::create_directories(outputs());
        writeText(in("stub.exe"), "MZ stub");
        writeText(in("a.txt"), "alpha");
        writeText(in("license.txt"), "terms");
        writeText(out(), kEarlierBuild);
    }

    fs::path in(const std::string& name) const { return inputs() / name; }
    fs::path out() const { return outputs() / "setup.exe"; }

    // Rewrites m.txt on each call and leaves both optional parts of the request empty.
    BuildRequest request(const std::string& manifest) const {
        writeText(in("m.txt"), manifest);
        return {in("stub.exe"), out(), in("m.txt"), std::nullopt, std::nullopt};
    }

    void expectEarlierBuildUntouched() const {
        std::ifstream file(out(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, kEarlierBuild);
        // Only setup.exe may be in the output folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(outputs()), fs::directory_iterator()), 1)
            << "a temporary file was left beside the output";
    }

private:
    fs::path inputs() const { return dir_ / "in"; }
    fs::path outputs() const { return dir_ / "out"; }

    static constexpr const char* kEarlierBuild = "an installer from an earlier build";
    TempDir dir_;
};

using Setup = std::function<BuildRequest(const Workspace&)>;

// Returns a lambda, so the files are written only once the loop has made its Workspace.
Setup manifest(const std::string& text) {
    return [text](const Workspace& w) { return w.request(text); };
}

Setup withLicense(const std::string& text) {
    return [text](const Workspace& w) {
        BuildRequest r = w.request(text);
        r.license = w.in("license.txt");
        return r;
    };
}

// `name` in the inputs becomes a sparse file of `size` bytes.
Setup withHole(const std::string& name, std::uint64_t size, const std::string& text) {
    return [=](const Workspace& w) {
        writeHole(w.in(name), size);
        return w.request(text);
    };
}

// Starts from one valid entry, so the change alone decides the refusal.
Setup changed(const std::function<void(const Workspace&, BuildRequest&)>& change) {
    return [change](const Workspace& w) {
        BuildRequest r = w.request("$setupdir\\a.txt|a.txt|0\n");
        change(w, r);
        return r;
    };
}

struct Refusal {
    const char* what;
    Setup setUp;
    std::vector<std::string> messageParts;  // the culprit and the reason
};

TEST(BuildRefusals, EachNamesItsCulpritAndLeavesNoOutput) {
    const std::string ok = "$setupdir\\a.txt|a.txt|0\n";
    // The limits traced: 152 entries exceed 151, and the license counts as one, so 151 plus it
    // also refuses. "$setupdir\" is 10 units, plus 53 'n' is 63. Flags above 255 refuse. The 2 GiB
    // cases expect 2147483648 in the message.
    const std::vector<Refusal> refusals = {
        {"152 manifest entries", manifest(manyEntries(152)), {"152 entries", "at most 151"}},
        {"151 entries and the license", withLicense(manyEntries(151)), {"152 entries", "license entry included"}},
        {"name too long", manifest("$setupdir\\" + std::string(53, 'n') + "|a.txt|0\n"),
         {"line 1", "63 UTF-16 code units"}},
        {"name without folder", manifest(ok + "setup.ini|a.txt|0\n"), {"line 2", "'setup.ini' has no folder part"}},
        {"empty name", manifest(" | a.txt | 0\n"), {"line 1", "name is empty"}},
        {"malformed line", manifest(ok + "$setupdir\\b.txt a.txt 0\n"), {"m.txt line 2", "expected"}},
        {"flags over 255", manifest("$setupdir\\a.txt|a.txt|300\n"), {"line 1", "flags '300'"}},
        {"license listed twice", withLicense("license|a.txt|0\n"), {"line 1", "'license' comes from --license"}},
        {"missing source", manifest(ok + "$setupdir\\b.txt|gone.txt|0\n"),
         {"source of manifest line 2", "gone.txt", "No such file"}},
        {"source is a folder", manifest("$setupdir\\d|.|0\n"), {"source of manifest line 1", "not a regular file"}},
        {"missing stub", changed([](const Workspace&, BuildRequest& r) { r.stub = "/nonexistent/stub.exe"; }),
         {"stub /nonexistent/stub.exe", "No such file"}},
        {"missing library", changed([](const Workspace& w, BuildRequest& r) { r.library = w.in("nolib.dll"); }),
         {"library ", "nolib.dll", "No such file"}},
        {"missing license", changed([](const Workspace& w, BuildRequest& r) { r.license = w.in("nolicense.txt"); }),
         {"license ", "nolicense.txt", "No such file"}},
        {"missing manifest", changed([](const Workspace& w, BuildRequest& r) { r.manifest = w.in("nomanifest.txt"); }),
         {"manifest ", "nomanifest.txt", "No such file"}},
        {"file of 2 GiB", withHole("big.bin", kOffsetLimit, ok + "$setupdir\\big|big.bin|0\n"),
         {"size of entry '$setupdir\\big'", "2147483648"}},
        {"entry starting at 2 GiB",
         [](const Workspace& w) {
             // big.bin ends one byte short of kOffsetLimit and one.bin adds one byte, so a.txt's
             // data would start exactly at kOffsetLimit.
             writeHole(w.in("big.bin"), kOffsetLimit - 1);
             writeText(w.in("one.bin"), "1");
             return w.request("$setupdir\\big|big.bin|0\n$setupdir\\one|one.bin|0\n$setupdir\\a.txt|a.txt|0\n");
         },
         {"payload offset of entry '$setupdir\\a.txt'", "2147483648"}},
        {"payload reaching 2 GiB", withHole("big.bin", kOffsetLimit - 46810, "$setupdir\\big|big.bin|0\n"),
         {"unpacked payload", "2147483648"}},
        {"stub of 2 GiB", withHole("stub.exe", kOffsetLimit, ok), {"stub", "2147483648"}},
    };
    // Each case builds in its own Workspace, so no case sees another's files.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const Workspace workspace;
        const BuildRequest request = refusal.setUp(workspace);
        try {
            pqpack::buildPackage(request);
            // A build that returns fails the case; the message is checked only when it throws.
            ADD_FAILURE() << "built anyway";
        } catch (const std::exception& error) {
            const std::string message = error.what();
            for (const std::string& part : refusal.messageParts)
                EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
        }
        workspace.expectEarlierBuildUntouched();
    }
}

TEST(BuildRefusals, AFailureWhilePackingLeavesNoOutput) {
    const Workspace workspace;
    const BuildRequest request = workspace.request("$setupdir\\a.txt|a.txt|0\n");
    // The callback throws on its first call, failing the build midway through packing.
    const auto interrupt = [](std::uint64_t, std::uint64_t) { throw std::runtime_error("interrupted"); };
    EXPECT_THROW(pqpack::buildPackage(request, interrupt), std::runtime_error);
    workspace.expectEarlierBuildUntouched();
}

TEST(BuildLimits, TheLargestAcceptedDirectoryBuilds) {
    const Workspace workspace;
    // 10 units of "$setupdir\" plus 52 gives 62, one below the 63 refused above.
    const std::string longest = "$setupdir\\" + std::string(52, 'n');  // 62 code units
    // 149 entries, the long name and the license make 151, the most accepted; 255 is the highest
    // flags value.
    BuildRequest request = workspace.request(manyEntries(149) + longest + "|a.txt|255\n");
    request.license = workspace.in("license.txt");
    const auto summary = pqpack::buildPackage(request);
    EXPECT_EQ(summary.entryCount, 151u);

    const pqpack::Listing listing = pqpack::listPackage(request.out, {});
    ASSERT_EQ(listing.entries.size(), 151u);
    // The license entry comes first in the directory.
    EXPECT_EQ(listing.entries.front().name, u"license");
    EXPECT_EQ(listing.entries.back().name.size(), 62u);
    EXPECT_EQ(listing.entries.back().flags, 255);
    // "terms" and each "alpha" are 5 bytes, so the last entry starts at 5 + 149 * 5 = 750.
    EXPECT_EQ(listing.entries.back().dataOffset, 5 + 149 * 5) << "license, then 149 copies of a.txt";
}

TEST(InstallerLayout, EveryFieldAndTheWholeFileStayBelow2GiB) {
    // stub + payload + library + license + 44-byte trailer
    const std::uint64_t roomForParts = kOffsetLimit - 1 - 44;
    // Fields three to five are 2 GiB - 1, 100 and 100. The sizes that land in the file sum to
    // roomForParts, so with the 44-byte trailer the file is kOffsetLimit - 1 bytes. The third
    // field, an unpacked size, sits just below its own limit.
    const pqpack::PartSizes largest{roomForParts - 300, 100, kOffsetLimit - 1, 100, 100};
    const auto trailer = pqpack::planInstaller(largest);
    // The license ends right before the trailer, at the last byte the layout allows.
    EXPECT_EQ(trailer.licenseOffset + std::int64_t{trailer.licenseSize} + 44, std::int64_t{kOffsetLimit} - 1);
    EXPECT_TRUE(trailer.hasPackageMagic());

    struct Case {
        const char* what;
        pqpack::PartSizes sizes;
    };
    // One byte more makes the whole file reach kOffsetLimit. A stub of kOffsetLimit - 100, plus 50
    // and 50, puts the license offset at exactly kOffsetLimit.
    const Case tooBig[] = {
        {"whole file", {roomForParts - 299, 100, 1000, 100, 100}},
        {"unpacked", {1000, 100, kOffsetLimit, 0, 0}},
        {"license offset past 2 GiB", {kOffsetLimit - 100, 50, 1000, 50, 0}},
        {"library size", {1000, 100, 1000, kOffsetLimit, 0}},
    };
    // planInstaller must refuse every case with base::FormatError.
    for (const Case& c : tooBig) EXPECT_THROW(pqpack::planInstaller(c.sizes), base::FormatError) << c.what;
}

}  // namespace
