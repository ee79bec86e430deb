/*
 * Builds SystemError messages of the form "call failed for subject: error N (reason)", taking the
 * reason from the system message table on Windows and from strerror elsewhere. throwLastError
 * reads the thread's last error code right away and raises the exception with it.
 */
#include "base/error.h"

#include "base/utf.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace base {

namespace {

std::string describe(std::uint32_t code) {
#ifdef _WIN32
    // Wide, then UTF-8: every message this program composes is UTF-8.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When FormatMessageW fails, length is 0 and the reason stays empty.
    std::string result = length ? utf16ToUtf8(std::u16string(text, text + length)) : std::string();
    LocalFree(text);
    // System messages end in line breaks and spaces, which are trimmed so the reason fits inside
    // the parentheses.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
#else
    return std::strerror(static_cast<int>(code));
#endif
}

std::string compose(const std::string& call, const std::string& subject, std::uint32_t code) {
    std::string text = call + " failed";
    // An empty subject leaves out " for ": compose("ReadFile", "", 5) gives "ReadFile failed:
    // error 5" plus any reason.
    if (!subject.empty()) text += " for " + subject;
    text += ": error " + std::to_string(code);
    const std::string reason = describe(code);
    if (!reason.empty()) text += " (" + reason + ")";
    return text;
}

}  // namespace

SystemError::SystemError(std::string call, std::string subject, std::uint32_t code)
    : std::runtime_error(compose(call, subject, code)),
      call_(std::move(call)),
      subject_(std::move(subject)),
      code_(code) {}

std::uint32_t lastErrorCode() {
#ifdef _WIN32
    // This must be read before any other call can overwrite the code, which is why throwLastError
    // passes it straight to the constructor.
    return GetLastError();
#else
    return static_cast<std::uint32_t>(errno);
#endif
}

void throwLastError(const std::string& call, const std::string& subject) {
    throw SystemError(call, subject, lastErrorCode());
}

}  // namespace base
