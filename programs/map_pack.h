// The pack the program is given, in the program's terms: the archive it opens,
// and what its viewer must know of a folder's or a ZIP's items.
#pragma once

#include <string>

#include "app/viewer_state.h"
#include "pack/pack_builder.h"
#include "platform/machine/dos_files.h"

namespace programs {

// Gives the program the built archive as its archive file, and the viewer the
// foreign items, their pictures' readers and the height of its item area.
void MapBuiltPack(pack::BuiltPack&& pack, platform::DosFiles& dos, app::ViewerState& state);

// The command line's pack: a plain archive is the file the program opens; a
// folder or a ZIP is built first, its warnings printed, each `program: ...`.
// False with `error` ("PATH: reason") when a folder or ZIP cannot be read.
bool MapPack(const std::string& path, platform::DosFiles& dos, app::ViewerState& state, const std::string& program,
             std::string& error);

}  // namespace programs
