// Pictures of a pack: which files, and how much of them.
#include "pack/pack_pictures.h"

#include "archive/resource_archive.h"
#include "pack/pack_tree.h"
#include "picture/picture_image.h"

namespace pack {

bool IsPictureName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = archive::UpperCaseName(name.substr(dot));
  return extension == ".GIF" || extension == ".PNG" || extension == ".JPG" || extension == ".JPEG";
}

// Pictures that are read add to the total; one that is refused does not, so a smaller one after it
// may still fit. Other files are held to kMaxEntryBytes alone and leave the total as it is.
ReadLimits::Decision ReadLimits::Take(const std::string& name, uint64_t size) {
  if (!IsPictureName(name)) return size > kMaxEntryBytes ? kTooLarge : kRead;
  if (size > picture::kMaxPictureFileBytes) return kTooLarge;
  if (pictureBytes_ + size > kMaxPackPictureBytes) return kLeftOut;
  pictureBytes_ += size;
  return kRead;
}

}  // namespace pack
