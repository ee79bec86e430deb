/*
 * Exit codes the installer returns: success, failure, and the end of a reboot-continuation run.
 */
#pragma once

namespace setup {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitContinuation = 2;

}  // namespace setup
