// Fuzz entry for reading a file of any format the way a pack item is read:
// the first byte picks the name's extension, the rest is the file with its
// SAUCE record.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz/art_check.h"
#include "textscreen/art_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"A.ANS", "A.BIN", "A.XB", "A.ADF", "A.IDF", "A.TND", "A.PCB", "A.AVT", "A"};
  if (size < 1 || size > 65536) return 0;
  CheckArt(textscreen::ReadArtFile(kNames[data[0] % std::size(kNames)], data + 1, int32_t(size - 1)));
  return 0;
}
