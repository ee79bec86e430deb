#pragma once
// The contract between the installer and the resource library "TalvoRes.dll",
// shared by both sides. All five entry points are exported under their plain
// names and use one calling convention. Lists and pictures belong to the
// caller: the library fills them through the caller's own functions, so no
// memory allocated by the library ever passes to the caller.
#include <cstdint>

#define PQRES_CALL __stdcall

namespace rescontract {

inline constexpr char kInitExport[] = "TalvoResInit";
inline constexpr char kFreeExport[] = "TalvoResFree";
inline constexpr char kImageExport[] = "GetResImage";
inline constexpr char kStringExport[] = "GetResString";
inline constexpr char kStringsExport[] = "GetResStrings";

inline constexpr wchar_t kLibraryFileName[] = L"TalvoRes.dll";

// GetResString's buffer, in UTF-16 units, terminator included; the library
// never writes more.
inline constexpr int kStringCapacity = 1024;

}  // namespace rescontract

extern "C" {

// The caller's string list: addLine appends one line of `length` units (no terminator needed).
struct PqResLineList {
    void* owner;
    void(PQRES_CALL* addLine)(void* owner, const wchar_t* line, std::int32_t length);
};

// The caller's empty bitmap: loadPicture hands over the bytes of a BMP file,
// which the caller copies before it returns.
struct PqResBitmap {
    void* owner;
    void(PQRES_CALL* loadPicture)(void* owner, const void* bmpFile, std::uint32_t size);
};

typedef void(PQRES_CALL* TalvoResInitProc)();
typedef void(PQRES_CALL* TalvoResFreeProc)();
typedef void(PQRES_CALL* GetResImageProc)(const wchar_t* name, PqResBitmap* bitmap);
// Copies the key's text into `buffer` (kStringCapacity units) and yields its
// length without the terminator; 0 for a missing key.
typedef std::int32_t(PQRES_CALL* GetResStringProc)(const wchar_t* key, wchar_t* buffer);
// Appends every line of the library's text, in order and unaltered; yields the count.
typedef std::int32_t(PQRES_CALL* GetResStringsProc)(PqResLineList* list);

}  // extern "C"
