#pragma once
#include <string>

#include "tools/pqpack/inspect.h"

namespace pqpack {

// The trailer's fields and an aligned table of the entries.
std::string renderTable(const Listing& listing);

// {"trailer": {...}, "entries": [{"index", "name", "flags", "offset", "size"}, ...]}
std::string renderJson(const Listing& listing);

}  // namespace pqpack
