#include "integration/FinishInstall.h"

namespace integration {

void FinishInstall() {}

}  // namespace integration
