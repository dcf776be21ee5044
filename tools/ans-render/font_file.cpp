/*
 * Reads a file within the entry limit, refuses one shorter than a font and cuts a longer one to
 * its first 4096 bytes.
 */
#include "tools/ans-render/font_file.h"

#include "platform/machine/vga.h"
#include "tools/common/files.h"

namespace tools::ansrender {

bool ReadFontFile(const std::string& path, std::vector<uint8_t>& font, std::string& error) {
  if (!tools::ReadFileBytes(path, tools::kEntryLimit, font, error)) return false;
  // On this failure `font` still holds the short file's bytes.
  if (font.size() < size_t(platform::kFontSize)) {
    error = path + ": " + std::to_string(font.size()) + " bytes; a font holds 256 glyphs of 16 rows, 4096 bytes";
    return false;
  }
  font.resize(size_t(platform::kFontSize));
  return true;
}

}  // namespace tools::ansrender
