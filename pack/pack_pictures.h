// The pictures of a pack (.GIF, .PNG, .JPG, .JPEG): larger than an archive entry
// may be, so their bytes stay with the pack instead of going into an entry.
#pragma once

#include <cstdint>
#include <string>

namespace pack {

// All the picture files of one pack together are read up to this many bytes.
constexpr uint64_t kMaxPackPictureBytes = uint64_t(256) << 20;

bool IsPictureName(const std::string& name);

// How much of each file the readers take: an archive entry's size, a picture
// up to its own limit while the pack's pictures together stay within theirs.
class ReadLimits {
 public:
  enum Decision { kRead, kTooLarge, kLeftOut };
  Decision Take(const std::string& name, uint64_t size);

 private:
  uint64_t pictureBytes_ = 0;
};

}  // namespace pack
