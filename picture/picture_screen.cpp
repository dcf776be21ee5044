// The picture screen's mode set, window selects and interlaced row stepping.
#include "picture/picture_screen.h"

#include <algorithm>

#include "picture/palette.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace picture {

void PictureScreen::InitPictureMode() {
  platform::Pc().vga.SetVesaMode();
  currentWindow = 0;
  platform::Pc().vga.SelectWindow(0);
  WaitRetraceStart();
  platform::Pc().OutPort(platform::kDacWriteIndex, 0);
  for (int i = 0; i < 256 * 3; ++i) platform::Pc().OutPort(platform::kDacData, 0);
}

void PictureScreen::SelectWindow(uint16_t n) {
  currentWindow = n;
  platform::Pc().vga.SelectWindow(n);
}

void PictureScreen::ResetFrame() {
  frameOffset = 0;
  SelectWindow(0);
}

void PictureScreen::BeginImage(uint16_t width, uint16_t height, bool interlaced) {
  lastColumn = uint16_t(width - 1);
  lastRow = uint16_t(height - 1);
  column = 0;
  row = 0;
  if (interlaced) pass = 1;
}

// A run ends at the next 64 KB boundary, where the next pixel selects its window.
// Until then the pixels go to the window selected last, as the single-pixel writer
// puts them there.
void PictureScreen::PutPixelsLinear(const uint8_t* pixels, uint32_t n) {
  platform::Vga& vga = platform::Pc().vga;
  while (n > 0) {
    const uint32_t address = frameOffset & 0xFFFF;
    if (address == 0) SelectWindow(uint16_t(frameOffset >> 16));
    const uint32_t run = std::min(n, 0x10000 - address);
    vga.WindowWrite(uint16_t(address), pixels, run);
    frameOffset += run;
    pixels += run;
    n -= run;
  }
}

// Every pixel selects the window of its own frame offset when it differs from the
// current one, so each lands at its frame offset and the last one's window stays
// selected. A run ends with the image row or at the next 64 KB boundary.
void PictureScreen::PutPixelsInterlaced(const uint8_t* pixels, uint32_t n) {
  platform::Vga& vga = platform::Pc().vga;
  while (n > 0) {
    if (column > lastColumn) NextInterlacedRow();
    const uint32_t address = frameOffset & 0xFFFF;
    const uint32_t run = std::min({n, uint32_t(lastColumn) - column + 1, 0x10000 - address});
    const auto window = uint16_t(frameOffset >> 16);
    if (window != currentWindow) SelectWindow(window);
    vga.WindowWrite(uint16_t(address), pixels, run);
    frameOffset += run;
    column = uint16_t(column + run);
    pixels += run;
    n -= run;
  }
}

// Rows count in 16 bits, as the row field does: in an image of 65535 or more rows
// (a height of 0) the row wraps instead of ever passing the last row.
void PictureScreen::NextInterlacedRow() {
  column = 0;
  row = uint16_t(row + kInterlaceRowStep[pass]);
  while (row > lastRow) {
    if (pass < kLastPass) ++pass;
    row = kInterlaceFirstRow[pass];
  }
  frameOffset = uint32_t(row) * kScreenWidth + column;
}

}  // namespace picture
