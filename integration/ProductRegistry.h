#pragma once
// The product's registry keys, its uninstall entry and its browser registration.
#include <windows.h>

namespace integration {

void RegisterProduct();
// Gives the open key an explicit, protected access list: SYSTEM and
// Administrators full control; Everyone may read and write values and
// subkeys, but not change permissions or owner, nor delete the key.
void SetSuiteKeyAccess(HKEY key);
void RegisterBrowser();

}  // namespace integration
