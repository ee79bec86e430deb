// The five exports of the resource library. Nothing may escape them: the
// caller has no way to learn of an error, so a failure answers "nothing".
#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "ResUtils/res_contract.h"
#include "sample/TalvoRes/own_data.h"
#include "sample/TalvoRes/res_store.h"

namespace {

// Set by TalvoResInit, dropped by TalvoResFree; the caller has one thread.
std::unique_ptr<talvores::ResStore>& store() {
    // Function-local, so the store exists before the first export runs; an empty pointer means no
    // data, and every lookup then answers nothing.
    static std::unique_ptr<talvores::ResStore> instance;
    return instance;
}

std::u16string fromWide(const wchar_t* text) {
    std::u16string result;
    // wchar_t is a 16-bit UTF-16 unit on Windows, so copying unit by unit keeps the text.
    for (; *text != L'\0'; ++text) result.push_back(static_cast<char16_t>(*text));
    return result;
}

std::wstring toWide(std::u16string_view text) {
    std::wstring result(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) result[i] = static_cast<wchar_t>(text[i]);
    return result;
}

// Without regard to case, as Windows compares file names.
bool sameName(const wchar_t* asked, std::u16string_view name) {
    const std::wstring wide = toWide(name);
    // A length of -1 lets CompareStringOrdinal measure the null-terminated asked name itself; the
    // final TRUE ignores case.
    return CompareStringOrdinal(asked, -1, wide.c_str(), static_cast<int>(wide.size()), TRUE) == CSTR_EQUAL;
}

void report(const char* what) {
    OutputDebugStringA("TalvoRes: ");
    OutputDebugStringA(what);
    OutputDebugStringA("\n");
}

}  // namespace

extern "C" {

void PQRES_CALL TalvoResInit() {
    try {
        // Any failure to read or parse the block leaves no store, so the other exports answer
        // empty until a later TalvoResInit succeeds.
        store() = std::make_unique<talvores::ResStore>(talvores::readOwnData());
    } catch (const std::exception& error) {
        store().reset();
        report(error.what());
    } catch (...) {
        store().reset();
    }
}

void PQRES_CALL TalvoResFree() { store().reset(); }

std::int32_t PQRES_CALL GetResString(const wchar_t* key, wchar_t* buffer) {
    if (buffer == nullptr) return 0;
    // Cleared before any other check, so the caller sees an empty string on every path that
    // returns 0.
    buffer[0] = L'\0';
    if (key == nullptr || !store()) return 0;
    try {
        // The buffer is taken to hold kStringCapacity units; textOf keeps one of them for the
        // terminator written below.
        const std::u16string text = store()->textOf(fromWide(key), rescontract::kStringCapacity);
        for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<wchar_t>(text[i]);
        buffer[text.size()] = L'\0';
        // The count excludes the terminator.
        return static_cast<std::int32_t>(text.size());
    } catch (...) {
        buffer[0] = L'\0';
        return 0;
    }
}

std::int32_t PQRES_CALL GetResStrings(PqResLineList* list) {
    if (list == nullptr || list->addLine == nullptr || !store()) return 0;
    std::int32_t count = 0;
    try {
        for (const std::u16string& line : store()->lines()) {
            const std::wstring wide = toWide(line);
            list->addLine(list->owner, wide.c_str(), static_cast<std::int32_t>(wide.size()));
            ++count;
        }
    } catch (...) {
    }
    // Counts the lines whose addLine call returned; an exception stops the walk but keeps that
    // count.
    return count;
}

void PQRES_CALL GetResImage(const wchar_t* name, PqResBitmap* bitmap) {
    if (name == nullptr || bitmap == nullptr || bitmap->loadPicture == nullptr || !store()) return;
    try {
        for (const resdata::Picture& picture : store()->pictures()) {
            // The first picture whose name matches wins; a name that matches none leaves the
            // bitmap untouched.
            if (!sameName(name, picture.name)) continue;
            bitmap->loadPicture(bitmap->owner, picture.bytes.data(), static_cast<std::uint32_t>(picture.bytes.size()));
            return;
        }
    } catch (...) {
    }
}

}  // extern "C"

// The exports must have exactly the types the installer calls them through.
static_assert(std::is_same_v<decltype(&TalvoResInit), TalvoResInitProc>);
static_assert(std::is_same_v<decltype(&TalvoResFree), TalvoResFreeProc>);
static_assert(std::is_same_v<decltype(&GetResImage), GetResImageProc>);
static_assert(std::is_same_v<decltype(&GetResString), GetResStringProc>);
static_assert(std::is_same_v<decltype(&GetResStrings), GetResStringsProc>);
