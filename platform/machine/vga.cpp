/*
 * Holds the display's state in plain fields, changed by two kinds of call. The BIOS-style services
 * set whole groups of fields at once, while the port writes arrive byte by byte and depend on
 * earlier ones: a flip-flop tells attribute index from data, and a counter steps through red,
 * green and blue. SetTextMode resets both, so the next byte starts a fresh sequence.
 */
#include "platform/machine/vga.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The power-on attribute palette of the colour text modes: text colours 0-15 show
// the EGA entries of the DAC, brown as 14h and the bright colours as 38h-3Fh.
constexpr std::array<uint8_t, 16> kDefaultPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// DAC entries 0-63 as the BIOS loads them: the 64 EGA colours, bits 5-0 = rgbRGB.
void LoadDefaultDac(std::array<std::array<uint8_t, 3>, 256>& dac) {
  for (auto& entry : dac) entry = {0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    // The primary bit adds 2Ah and the secondary 15h, so the sum never exceeds the DAC's 3Fh.
    // Entry 14h has bits 4 and 2 set and becomes {2Ah, 15h, 0}, brown.
    auto level = [i](int primary, int secondary) {
      return uint8_t(((i >> primary) & 1) * 0x2A + ((i >> secondary) & 1) * 0x15);
    };
    dac[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
}

}  // namespace

Vga::Vga() : frameMemory(kFrameSize, 0) { SetTextMode(); }

void Vga::SetTextMode() {
  mode = VideoMode::kText80x25;
  for (size_t i = 0; i < textMemory.size(); i += 2) {
    textMemory[i] = ' ';
    textMemory[i + 1] = 0x07;
  }
  LoadDefaultDac(dac);
  dacWriteIndex = 0;
  dacComponent = 0;
  attribute.fill(0);
  std::copy(kDefaultPalette.begin(), kDefaultPalette.end(), attribute.begin());
  attribute[0x10] = 0x0C;  // blink on, line graphics on
  attribute[0x12] = 0x0F;  // all colour planes
  attributeExpectsData = false;
  paletteSourceOn = true;
  font = kRomFont;
  secondFont = kRomFont;
  twoCharSets = false;
  charHeight = 16;
  eightDotCells = false;
  cursorStart = 6;
  cursorEnd = 7;
  cursorColumn = 0;
  cursorRow = 0;
}

void Vga::SetBlink(bool enabled) { attribute[0x10] = enabled ? (attribute[0x10] | 0x08) : (attribute[0x10] & ~0x08); }

void Vga::SetCursorShape(uint16_t cx) {
  cursorStart = uint8_t(cx >> 8);
  cursorEnd = uint8_t(cx & 0xFF);
}

void Vga::LoadFont(const uint8_t* glyphs, size_t size) {
  std::memcpy(font.data(), glyphs, std::min(size, font.size()));
}

void Vga::RestoreRomFont() {
  font = kRomFont;
  charHeight = 16;
}

void Vga::LoadUserFont(const uint8_t* glyphs, int height, int block) {
  const int kept = std::clamp(height, 1, 16);
  auto& target = block == 0 ? font : secondFont;
  target.fill(0);
  // The source advances by the full `height` even when fewer rows are kept: from a 20-row font,
  // rows 0-15 are copied and four skipped. Rows a shorter glyph lacks stay zero from the fill.
  for (int glyph = 0; glyph < 256; ++glyph)
    std::memcpy(&target[size_t(glyph) * 16], glyphs + size_t(glyph) * size_t(height), size_t(kept));
  if (block == 0) charHeight = uint8_t(kept);
}

void Vga::SetVesaMode() {
  mode = VideoMode::kVesa640x480;
  std::fill(frameMemory.begin(), frameMemory.end(), 0);
  window = 0;
  LoadDefaultDac(dac);
  attributeExpectsData = false;
  paletteSourceOn = true;
}

void Vga::WindowWrite(uint16_t address, const uint8_t* bytes, uint32_t count) {
  const uint32_t offset = uint32_t(window) * 65536u + address;
  // This test must precede the subtraction below, which would otherwise wrap. In window 4 the
  // frame ends at address B000h (307200 - 262144), so a write at AFF0h keeps at most 16 bytes.
  if (offset >= uint32_t(kFrameSize)) return;
  std::memcpy(frameMemory.data() + offset, bytes, std::min(count, uint32_t(kFrameSize) - offset));
}

void Vga::WriteAttributeController(uint8_t value) {
  if (!attributeExpectsData) {
    attributeIndex = value & 0x1F;
    paletteSourceOn = value & 0x20;
  } else if (attributeIndex < attribute.size()) {
    attribute[attributeIndex] = value;
  }
  // Toggles even when the index was 15h-1Fh and the data was dropped, so the next byte is still
  // taken as an index.
  attributeExpectsData = !attributeExpectsData;
}

void Vga::WriteDacIndex(uint8_t value) {
  dacWriteIndex = value;
  dacComponent = 0;
}

void Vga::WriteDacData(uint8_t value) {
  dac[dacWriteIndex][dacComponent] = value & 0x3F;
  if (++dacComponent == 3) {
    dacComponent = 0;
    // The 8-bit index wraps from 255 to 0, which keeps it inside the 256 entries.
    ++dacWriteIndex;
  }
}

}  // namespace platform
