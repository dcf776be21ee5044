// The VGA colour and retrace steps, through the DAC, input status and attribute ports.
#include "picture/palette.h"

#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace picture {

namespace {

constexpr uint8_t kRetraceBit = 0x08;
constexpr uint8_t kPaletteAddressSource = 0x20;
constexpr uint8_t kModeControlIndex = 0x10;

}  // namespace

const std::array<uint8_t, 48> BaseTextPalette = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x2A, 0x00, 0x00, 0x2A, 0x2A,  // black, blue, green, cyan
    0x2A, 0x00, 0x00, 0x2A, 0x00, 0x2A, 0x2A, 0x15, 0x00, 0x2A, 0x2A, 0x2A,  // red, magenta, brown, light grey
    0x15, 0x15, 0x15, 0x15, 0x15, 0x3F, 0x15, 0x3F, 0x15, 0x15, 0x3F, 0x3F,  // dark grey, light blue, green, cyan
    0x3F, 0x15, 0x15, 0x3F, 0x15, 0x3F, 0x3F, 0x3F, 0x15, 0x3F, 0x3F, 0x3F,  // light red, magenta, yellow, white
};

void WaitRetraceStart() {
  while (platform::Pc().InPort(platform::kInputStatus) & kRetraceBit) {
  }
  while (!(platform::Pc().InPort(platform::kInputStatus) & kRetraceBit)) {
  }
}

uint8_t ClampDac(int16_t v) {
  if (v <= 0) return 0;
  if (v >= 63) return 63;
  return uint8_t(v);
}

void SetTextPalette(int16_t offset) {
  platform::Machine& pc = platform::Pc();
  pc.OutPort(platform::kDacWriteIndex, 0);
  for (uint8_t b : BaseTextPalette) pc.OutPort(platform::kDacData, ClampDac(int16_t(b + offset)));
  pc.InPort(platform::kInputStatus);  // the attribute controller now expects an index
  for (uint8_t i = 0; i < 16; ++i) {
    pc.OutPort(platform::kAttributeController, i);
    pc.OutPort(platform::kAttributeController, i);
  }
  // Writing the palette registers took the palette away from the display; index 10h
  // with the address source bit gives it back. No data byte follows.
  pc.OutPort(platform::kAttributeController, kModeControlIndex | kPaletteAddressSource);
}

}  // namespace picture
