// The font a --font FILE.AFN names, for one piece and for a batch alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::ansrender {

// The first 256 glyphs of 16 rows (4096 bytes) of the file at `path`; false
// with `error` ("PATH: reason") when it cannot be read or is shorter.
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& font, std::string& error);

}  // namespace tools::ansrender
