// Fuzz entry for the ANSI interpreter: the first four bytes are the origin
// (column, row; signed 16-bit little-endian), the rest is the file. The result
// is shown with the scroll that puts the origin's row on top, as the viewer does.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless_host.h"
#include "textscreen/ansi_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessPc pc;
  if (size < 4) return 0;
  const int16_t originX = int16_t(data[0] | data[1] << 8);
  const int16_t originY = int16_t(data[2] | data[3] << 8);
  textscreen::TextCanvas canvas;
  canvas.Init(80, 175);
  textscreen::RenderAnsi(data + 4, int32_t(size - 4), canvas, originX, originY);
  canvas.scrollY -= originY;
  canvas.ShowRect(0, 0, 79, 174);
  canvas.Done();
  return 0;
}
