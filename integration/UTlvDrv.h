#pragma once
// The suite's kernel drivers as services.
#include <string>

namespace integration {

void InstallDriver(const std::wstring& name, const std::wstring& imagePath);
// Marks the service for deletion without stopping it: a loaded driver stays until the restart.
void DeleteDriver(const std::wstring& name);
void StopAndDeleteDriver(const std::wstring& name);
// The drivers this Windows needs, from the setup folder.
void InstallDrivers();

}  // namespace integration
