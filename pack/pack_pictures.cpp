// Pictures of a pack: which files, how much of them, and their readers.
#include "pack/pack_pictures.h"

#include <memory>

#include "archive/resource_archive.h"
#include "pack/pack_tree.h"
#include "picture/read_picture.h"

namespace pack {

bool IsPictureName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = archive::UpperCaseName(name.substr(dot));
  return extension == ".GIF" || extension == ".PNG" || extension == ".JPG" || extension == ".JPEG";
}

ReadLimits::Decision ReadLimits::Take(const std::string& name, uint64_t size) {
  if (!IsPictureName(name)) return size > kMaxEntryBytes ? kTooLarge : kRead;
  if (size > picture::kMaxPictureFileBytes) return kTooLarge;
  if (pictureBytes_ + size > kMaxPackPictureBytes) return kLeftOut;
  pictureBytes_ += size;
  return kRead;
}

app::ForeignPicture MakeForeignPicture(std::string title, std::vector<uint8_t> data) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  return {std::move(title),
          [bytes](picture::Picture& out) { return picture::ReadPicture(bytes->data(), bytes->size(), out); }};
}

}  // namespace pack
