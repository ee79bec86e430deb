#pragma once
// Where the fixture programs are: the folder given on the command line, as a
// Unix path that Wine shows on drive Z:.
#include <string>

std::wstring& fixtureFolder();

inline std::wstring fixture(const std::wstring& name) { return fixtureFolder() + L"\\" + name; }
