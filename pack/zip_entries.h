// What libzip tells of an entry beyond its name and size (zip_tree.h keeps the
// rules every ZIP reader follows).
#pragma once

#include <zip.h>

namespace pack {

// Whether the entry is a symbolic link (as a Unix ZIP marks one).
bool IsLink(zip_t* archive, zip_uint64_t index);

}  // namespace pack
