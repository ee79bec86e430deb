#pragma once
// Access rights, integrity levels and the firewall port for the installed suite.

namespace integration {

void GrantAccessRights();
void SetLowIntegrityFiles();
void OpenFirewallPort();

}  // namespace integration
