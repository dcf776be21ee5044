// A built pack handed to the program, the same for the window and the page.
#include "archive/resource_archive.h"
#include "pack/pack_builder.h"
#include "textscreen/standard_ansi.h"

namespace pack {

void MapBuiltPack(BuiltPack&& pack, platform::DosFiles& dos, app::ViewerState& state) {
  dos.MapMemoryFile(archive::kArchiveName, std::move(pack.archive));
  state.ItemRows = textscreen::kStandardItemRows;
  state.LastShownRow = 24 + textscreen::kStandardItemRows;
  state.ForeignItems = std::move(pack.items);
  state.ForeignPictures = std::move(pack.pictures);
}

}  // namespace pack
