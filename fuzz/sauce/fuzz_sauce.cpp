// Fuzz entry for the SAUCE reader: the record, its comment block and the end of
// the content, which must lie within the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textscreen/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  textscreen::Sauce sauce;
  const bool found = textscreen::ReadSauce(data, int32_t(size), sauce);
  const int32_t content = textscreen::ContentSize(data, int32_t(size));
  if (content < 0 || content > int32_t(size) || (found && content > sauce.contentSize)) std::abort();
  return 0;
}
