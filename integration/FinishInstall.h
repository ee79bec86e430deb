#pragma once

namespace integration {

// The last stage of every run that installs: result file, then either the
// restart hand-over or the registrations.
void FinishInstall();

}  // namespace integration
