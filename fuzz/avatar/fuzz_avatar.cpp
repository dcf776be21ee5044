// Fuzz entry for the Avatar reader: its commands rewritten as ANSI (repeats
// of repeats bounded) and drawn.
#include <cstddef>
#include <cstdint>

#include "fuzz/art_check.h"
#include "textscreen/art_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  CheckArt(textscreen::ReadArt(textscreen::ArtFormat::Avatar, data, int32_t(size)));
  return 0;
}
