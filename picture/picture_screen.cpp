// The picture screen's mode set, window selects and interlaced row stepping.
#include "picture/picture_screen.h"

#include "picture/palette.h"
#include "platform/machine/ports.h"

namespace picture {

PictureScreen ProgramPictureScreen;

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
