// Fuzz entry for the interpreter of the scene's ANSI art: the first two bytes
// are the origin row (signed 16-bit little-endian), the rest is the file, drawn
// on the tall canvas a folder or ZIP pack gets and shown at its end.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless_host.h"
#include "textscreen/standard_ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessPc pc;
  if (size < 2) return 0;
  const int16_t originY = int16_t(data[0] | data[1] << 8);
  textscreen::TextCanvas canvas;
  canvas.Init(80, textscreen::kStandardItemRows);
  textscreen::RenderStandardAnsi(data + 2, int32_t(size - 2), canvas, 0, originY);
  canvas.scrollY = 24 - canvas.lastUsedRow;
  canvas.ShowRect(0, 0, 79, canvas.height - 1);
  canvas.Done();
  return 0;
}
