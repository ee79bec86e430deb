/*
 * Holds the single InstallContext, created on first use, and builds the WorkDir paths of the
 * payload, the installer copy and the library.
 */
#include "package/install_context.h"

namespace package {

InstallContext& installContext() {
    static InstallContext context;
    return context;
}

std::wstring payloadFilePath() { return installContext().WorkDir + L"\\" + kPayloadFileName; }
std::wstring installerCopyPath() { return installContext().WorkDir + L"\\" + kInstallerCopyName; }
std::wstring libraryCopyPath() { return installContext().WorkDir + L"\\" + kLibraryCopyName; }

}  // namespace package
