// Reading a folder or a ZIP into a pack tree, file by file, within limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/pack_tree.h"
#include "pack/zip_tree.h"  // the limits

namespace pack {

// False with `error` ("PATH: reason") when the folder itself cannot be read.
// Links are not followed; what cannot be read is skipped with a warning.
bool ReadFolder(const std::string& path, PackFolder& root, std::vector<std::string>& warnings, std::string& error);

// False with `error` ("PATH: reason") when the ZIP cannot be opened or is damaged.
// Entries whose names climb out (".."), start at the root, or that are links
// are skipped with a warning.
bool ReadZip(const std::string& path, PackFolder& root, std::vector<std::string>& warnings, std::string& error);

}  // namespace pack
