// Fuzz entry for art at modem speed: the first byte chooses the terminal's rows
// (1 to 64), the second its columns (80 and up), the rest is the file, played at
// 2400 baud on a canvas that the screen may overrun, in steps of the clock, then
// finished; the speeds the file asks for move the clock's steps.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless_host.h"
#include "textscreen/terminal_playback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessPc pc;
  if (size < 2) return 0;
  const int32_t rows = 1 + data[0] % 64, columns = 80 + data[1];
  textscreen::TextCanvas canvas;
  canvas.Resize(columns, 40);
  textscreen::TerminalPlayback playback(data + 2, int32_t(size - 2), canvas, 0, 5, rows, 2400, 0, columns);
  for (int64_t ns = 0; !playback.Done() && ns < 2000000000; ns += 3000000) playback.AdvanceTo(ns);
  playback.SetBaud(textscreen::kAtOnce, 2000000000);
  playback.AdvanceTo(2000000000);
  playback.Finish();
  canvas.ShowRect(0, 0, 79, canvas.height - 1);
  return 0;
}
