// The pack named on the command line: a plain archive is the file the program
// opens as "korvale2.dat"; a folder or a ZIP is first turned into an archive in
// memory, and the viewer is told which items are foreign art and how tall its
// item area is for them.
#pragma once

#include <string>

#include "app/viewer_state.h"
#include "pack/pack_builder.h"
#include "platform/machine/dos_files.h"

namespace pack {

// False with `error` ("PATH: reason") when a folder or ZIP cannot be read.
// Warnings and the files left out go to standard error, each `program: ...`.
bool MapPack(const std::string& path, platform::DosFiles& dos, app::ViewerState& state, const std::string& program,
             std::string& error);

// What MapPack does for a folder or ZIP, without printing: the archive's bytes
// and what the viewer must know. False with `error` as above.
bool BuildPackFrom(const std::string& path, BuiltPack& pack, std::string& error);
bool IsFolderOrZip(const std::string& path);

}  // namespace pack
