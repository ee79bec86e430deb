#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace base {

// A failed platform call: which call, on what, and the system's error code
// (GetLastError on Windows, errno elsewhere).
class SystemError : public std::runtime_error {
public:
    SystemError(std::string call, std::string subject, std::uint32_t code);
    const std::string& call() const noexcept { return call_; }
    const std::string& subject() const noexcept { return subject_; }
    std::uint32_t code() const noexcept { return code_; }

private:
    std::string call_;
    std::string subject_;
    std::uint32_t code_;
};

// Data that breaks a format rule (a damaged package, a bad manifest line).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises SystemError for the calling thread's last system error.
[[noreturn]] void throwLastError(const std::string& call, const std::string& subject);

std::uint32_t lastErrorCode();

}  // namespace base
