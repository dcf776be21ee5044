// A built pack handed to the program, the same for the window and the page.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/resource_archive.h"
#include "picture/read_picture.h"
#include "programs/map_pack.h"

namespace programs {

namespace {

// The viewer's picture: the bytes kept, decoded when it is opened.
app::ForeignPicture ForeignPictureOf(pack::PackPicture&& picture) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(picture.data));
  return {std::move(picture.title),
          [bytes](picture::Picture& out) { return picture::ReadPicture(bytes->data(), bytes->size(), out); }};
}

}  // namespace

void MapBuiltPack(pack::BuiltPack&& pack, platform::DosFiles& dos, app::ViewerState& state) {
  dos.MapMemoryFile(archive::kArchiveName, std::move(pack.archive));
  state.ItemRows = pack.itemRows;
  state.LastShownRow = 24 + pack.itemRows;
  std::map<std::string, app::ForeignItem> items;
  for (auto& [name, item] : pack.items) items[name] = {item.iceColours, std::move(item.title), item.format};
  state.ForeignItems = std::move(items);
  std::map<std::string, app::ForeignPicture> pictures;
  for (auto& [name, picture] : pack.pictures) pictures[name] = ForeignPictureOf(std::move(picture));
  state.ForeignPictures = std::move(pictures);
}

}  // namespace programs
