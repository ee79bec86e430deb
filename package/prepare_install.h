#pragma once
// Preparing the install context from the system and the package.

namespace package {

// Sets RetafteBmpPath; runs before anything else.
void InitStartupPaths();
void ReadSystemFolders();
void ChooseWorkDir();
// Finds the trailer, keeps the license and writes the resource library into WorkDir.
void ReadPackageTrailer();
// Everything before the command line is read. False when the package magic is
// missing: the run then ends with exit code 0.
bool PrepareInstall();

}  // namespace package
