// Fuzz entry for the TundraDraw reader: any bytes give a bounded piece.
#include <cstddef>
#include <cstdint>

#include "fuzz/art_check.h"
#include "textscreen/art_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  CheckArt(textscreen::ReadTundra(data, int32_t(size), 80));
  return 0;
}
