#pragma once
#include "package/install_form.h"

namespace package {

// Decodes the payload and writes every packaged file; `form` is null in the
// silent run and the restart continuation.
bool RunInstallStep(InstallForm* form);
void ReadPayloadDirectory();
void ExtractFiles(InstallForm* form);

}  // namespace package
