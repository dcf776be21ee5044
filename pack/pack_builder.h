// Turns a pack tree into the archive the program reads: a generated MAIN.AL
// with sub-lists for the sub-folders, the viewable files under generated names,
// and the panel, font, intro picture and F-key modules (the pack's own or the
// bundled demo pack's).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pack/pack_tree.h"
#include "textscreen/art_image.h"
#include "textscreen/standard_ansi.h"

namespace pack {

enum class FileKind { Ansi, Text, Music, Picture, Other };

// How the viewer opens a file: as art when its header, extension or SAUCE
// record names one of the art formats, as a text when its SAUCE record says
// ASCII or by its extension (any case). Pictures are listed under stub entries
// of their own extension, .PIC, and read by the viewer from `pictures`.
FileKind ClassifyFile(const std::string& name, const std::vector<uint8_t>& data);

// An art or text item of the pack: none of them was made for this program, so
// each is drawn by the scene's conventions, as its SAUCE record and format ask.
struct PackItem {
  bool iceColours = false;  // blink bits are bright backgrounds, as the SAUCE flag asks
  std::string title;        // UTF-8, from the SAUCE record or the file's name
  textscreen::ArtFormat format = textscreen::ArtFormat::Ansi;
};

// A picture of the pack: larger than an archive entry may be, so its bytes
// stay here and its stub entry in the archive is empty.
struct PackPicture {
  std::string title;  // UTF-8
  std::vector<uint8_t> data;
};

// What a folder or ZIP became: the archive and what the program must know of
// the items in it.
struct BuiltPack {
  std::vector<uint8_t> archive;
  std::map<std::string, PackItem> items;             // by generated archive name
  std::map<std::string, PackPicture> pictures;       // by the generated name of the stub entry
  int32_t itemRows = textscreen::kStandardItemRows;  // the item area's rows, which its items may fill
  std::vector<std::string> leftOut;                  // names (CP437, with their folder) not opened
  std::vector<std::string> warnings;
};

// Builds the archive of `root`. Never fails: what does not fit is left out with
// a warning.
BuiltPack BuildPack(const PackFolder& root);

// What the user is told of a built pack, a line each: at most 20 of its
// warnings, how many more there were, and the files left out (at most 20 named),
// these last lines naming `path`.
std::vector<std::string> PackNotices(const BuiltPack& pack, const std::string& path);

}  // namespace pack
