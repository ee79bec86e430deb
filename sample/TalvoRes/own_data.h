#pragma once
// The data block behind the library's own image, read from the library's file.
#include "sample/TalvoRes/res_data.h"

namespace talvores {

// Empty contents when the library carries no block; a damaged block or a file
// that cannot be read raises an error.
resdata::Contents readOwnData();

}  // namespace talvores
