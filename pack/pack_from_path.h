// The pack named on the command line when it is a folder or a ZIP: read and
// built into an archive in memory, with what the program must know of its items.
#pragma once

#include <string>

#include "pack/pack_builder.h"

namespace pack {

// A folder, or a ZIP by its extension or its first bytes; anything else is an
// archive as it is.
bool IsFolderOrZip(const std::string& path);

// Reads and builds the folder or ZIP, without printing. False with `error`
// ("PATH: reason") when it cannot be read.
bool BuildPackFrom(const std::string& path, BuiltPack& pack, std::string& error);

// Prints the pack's warnings and the files left out to standard error, each
// `program: ...`, at most 20 of each.
void PrintPackWarnings(const BuiltPack& pack, const std::string& path, const std::string& program);

}  // namespace pack
