// Fuzz entry for the PCBoard reader: its codes rewritten as ANSI and drawn.
#include <cstddef>
#include <cstdint>

#include "fuzz/art_check.h"
#include "textscreen/art_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  CheckArt(textscreen::ReadArt(textscreen::ArtFormat::PcBoard, data, int32_t(size)));
  return 0;
}
