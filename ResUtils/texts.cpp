/*
 * Reads texts, messages, sections and pictures through the entry points held by ResourceLibrary,
 * returning empty results while nothing is bound. Single strings come back in a fixed-size buffer;
 * line lists and pictures come back through callbacks that fill objects owned by the caller, so
 * LibraryLines and LoadResBitmap pass a local vector or GdiObject as the callback's owner. Text
 * rules run in UTF-16 through the restext functions, with conversions at each boundary.
 */
#include "ResUtils/texts.h"

#include <algorithm>
#include <cstring>

#include "ResUtils/bmp_rules.h"
#include "ResUtils/resource_library.h"
#include "ResUtils/text_rules.h"
#include "base/le.h"
#include "base/wide.h"

namespace resutils {

std::wstring LookupText(std::wstring_view key) {
    const ResourceLibrary& library = resourceLibrary();
    if (!library.bound()) return {};
    // The copy supplies the terminator that a string_view need not have.
    const std::wstring terminated(key);
    std::wstring buffer(rescontract::kStringCapacity, L'\0');
    const std::int32_t count = library.GetResString(terminated.c_str(), buffer.data());
    // The count is clamped to 0..1023: a negative result yields empty text, and a count of 2000
    // keeps only 1023 units.
    buffer.resize(static_cast<std::size_t>(std::clamp(count, 0, rescontract::kStringCapacity - 1)));
    return buffer;
}

// The key "welcome" is looked up as " welcome".
std::wstring LookupMessage(std::wstring_view key) { return LookupText(L" " + std::wstring(key)); }

std::wstring FormatMessageText(std::wstring_view key, const std::vector<std::wstring>& arguments) {
    std::vector<std::u16string> converted;
    for (const std::wstring& argument : arguments) converted.push_back(base::u16(argument));
    // Formatting runs before the tag replacement, so a "<br>" inside an argument also becomes a
    // line break; a missing argument raises FormatError to the caller.
    const std::u16string formatted = restext::formatMessage(base::u16(LookupMessage(key)), converted);
    return base::wide(restext::replaceLineBreakTags(formatted));
}

void ShowInfoMessage(HWND owner, std::wstring_view key, const std::wstring& caption) {
    const std::wstring text = base::wide(restext::replaceLineBreakTags(base::u16(LookupMessage(key))));
    MessageBoxW(owner, text.c_str(), caption.c_str(), kInfoBox);
}

int ShowMessageBox(HWND owner, const std::wstring& caption, const std::wstring& text, UINT type) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

namespace {

void PQRES_CALL appendLine(void* owner, const wchar_t* line, std::int32_t length) {
    // A negative length yields an empty line; the line needs no terminator because its length is
    // given.
    static_cast<std::vector<std::wstring>*>(owner)->emplace_back(line, static_cast<std::size_t>(std::max(length, 0)));
}

}  // namespace

std::vector<std::wstring> LibraryLines() {
    std::vector<std::wstring> lines;
    const ResourceLibrary& library = resourceLibrary();
    if (!library.bound()) return lines;
    // The owner points to the local vector, so the callback is valid only during this call.
    PqResLineList list{&lines, appendLine};
    library.GetResStrings(&list);
    return lines;
}

std::vector<std::wstring> ReadSection(std::wstring_view name) {
    restext::Lines lines;
    for (const std::wstring& line : LibraryLines()) lines.push_back(base::u16(line));
    std::vector<std::wstring> section;
    for (const std::u16string& line : restext::extractSection(lines, base::u16(name)))
        section.push_back(base::wide(line));
    return section;
}

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpPixelOffset = 10;

void releaseScreenDc(HDC dc) noexcept { ReleaseDC(nullptr, dc); }

// Builds a bitmap from the bytes of a BMP file; none when they are not a whole one.
HBITMAP bitmapFromFile(std::span<const std::byte> file) {
    // Validation comes first so that the offset and header reads below stay inside the file.
    if (!restext::IsCompleteBmp(file)) return nullptr;
    const std::uint32_t pixels = base::readU32(file, kBmpPixelOffset);
    // The header with its masks and colours, aligned for GDI.
    const std::span<const std::byte> infoBytes = file.subspan(kBmpFileHeaderSize, pixels - kBmpFileHeaderSize);
    std::vector<std::byte> info(infoBytes.begin(), infoBytes.end());
    BITMAPINFOHEADER header{};
    std::memcpy(&header, info.data(), sizeof header);
    // The screen DC is held with releaseScreenDc as its release function.
    const base::UniqueResource<HDC, std::intptr_t{0}, releaseScreenDc> screen(GetDC(nullptr));
    // CBM_INIT makes GDI copy the pixels now, as the file bytes belong to the library's call.
    return CreateDIBitmap(screen.get(), &header, CBM_INIT, file.data() + pixels,
                          reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
}

void PQRES_CALL takePicture(void* owner, const void* bmpFile, std::uint32_t size) {
    auto* bitmap = static_cast<base::GdiObject*>(owner);
    // A file that fails validation resets the bitmap to null.
    bitmap->reset(bitmapFromFile(std::span(static_cast<const std::byte*>(bmpFile), size)));
}

}  // namespace

base::GdiObject LoadResBitmap(std::wstring_view name) {
    base::GdiObject bitmap;
    const ResourceLibrary& library = resourceLibrary();
    if (!library.bound()) return bitmap;
    const std::wstring terminated(name);
    PqResBitmap target{&bitmap, takePicture};
    // The bitmap stays empty if the library never calls loadPicture.
    library.GetResImage(terminated.c_str(), &target);
    return bitmap;
}

}  // namespace resutils
