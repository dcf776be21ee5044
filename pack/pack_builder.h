// Turns a pack tree into the archive the program reads: a generated MAIN.AL
// with sub-lists for the sub-folders, the viewable files under generated names,
// and the panel, font, intro picture and F-key modules (the pack's own or the
// bundled demo pack's).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/viewer_state.h"
#include "pack/pack_tree.h"
#include "platform/machine/dos_files.h"

namespace pack {

enum class FileKind { Ansi, Text, Music, Picture, Other };

// How the viewer opens a file: as art when its header, extension or SAUCE
// record names one of the art formats, as a text when its SAUCE record says
// ASCII or by its extension (any case). Pictures are listed under stub entries
// of their own extension, .PIC, and read by the viewer from `pictures`.
FileKind ClassifyFile(const std::string& name, const std::vector<uint8_t>& data);

struct BuiltPack {
  std::vector<uint8_t> archive;
  std::map<std::string, app::ForeignItem> items;        // by generated archive name
  std::map<std::string, app::ForeignPicture> pictures;  // by the generated name of the stub entry
  std::vector<std::string> leftOut;                     // names (CP437, with their folder) not opened
  std::vector<std::string> warnings;
};

// Builds the archive of `root`. Never fails: what does not fit is left out with
// a warning.
BuiltPack BuildPack(const PackFolder& root);

// Gives the program the built archive as "korvale2.dat" and tells the viewer
// which items are foreign art and how tall its item area is for them.
void MapBuiltPack(BuiltPack&& pack, platform::DosFiles& dos, app::ViewerState& state);

}  // namespace pack
