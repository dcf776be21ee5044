// The VGA of the virtual PC: text memory, frame memory behind the 64 KB window,
// DAC, attribute controller, font block 0 and the retrace signal.
//
// Port map
//   3C0h  attribute controller: index (bits 0-4, bit 5 palette address source), then data
//   3C8h  DAC write index; 3C9h DAC data, red, green, blue, index advances after blue
//   3DAh  input status 1: bit 3 vertical retrace, bit 0 display disabled;
//         reading it puts the attribute flip-flop back to "index"
// Attribute registers used here
//   00h-0Fh palette: text colour -> DAC entry; 10h mode control: bit 3 blink, bit 2 line graphics
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/fonts/rom_font.h"

namespace platform {

enum class VideoMode : uint16_t { kText80x25 = 0x03, kVesa640x480 = 0x101 };

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextMemorySize = kTextColumns * kTextRows * 2;
// The most rows a text mode shows (8-line characters in 400 lines): text
// memory holds that many, though 80 x 25 uses only its first kTextMemorySize bytes.
constexpr int kMaxTextRows = 50;
constexpr int kTextLines = 400;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kFrameSize = kFrameWidth * kFrameHeight;
constexpr int kFontSize = 256 * 16;

// The display's frame clock: retraces per second and the retrace's share of a frame.
constexpr double kTextFrameHz = 70.086;
constexpr double kPictureFrameHz = 59.94;
// The vertical retrace lasts two of the display's lines per frame, at the start of the frame.
constexpr double kRetraceShareText = 2.0 / 449.0;
constexpr double kRetraceSharePicture = 2.0 / 525.0;

struct Vga {
  Vga();

  VideoMode mode = VideoMode::kText80x25;
  std::array<uint8_t, kTextColumns * kMaxTextRows * 2> textMemory{};
  // The text cell at (column, row): its character, then its attribute.
  uint8_t* Cell(int column, int row) { return &textMemory[size_t(row * kTextColumns + column) * 2]; }
  const uint8_t* Cell(int column, int row) const { return &textMemory[size_t(row * kTextColumns + column) * 2]; }
  std::vector<uint8_t> frameMemory;  // kFrameSize bytes
  uint16_t window = 0;

  std::array<std::array<uint8_t, 3>, 256> dac{};
  uint8_t dacWriteIndex = 0;
  uint8_t dacComponent = 0;

  std::array<uint8_t, 0x15> attribute{};
  uint8_t attributeIndex = 0;
  bool attributeExpectsData = false;
  bool paletteSourceOn = true;  // bit 5 of the last index; clear blanks the display

  std::array<uint8_t, kFontSize> font{};
  // Glyphs 256-511, which attribute bit 3 selects while twoCharSets is on (the
  // sequencer's character map select); that bit is then no colour.
  std::array<uint8_t, kFontSize> secondFont{};
  bool twoCharSets = false;
  uint8_t charHeight = 16;                 // CRTC 09h: lines per character row, 1 to 16
  bool eightDotCells = false;              // sequencer 01h bit 0: 8-dot cells, 640 pixels a line
  uint8_t cursorStart = 6, cursorEnd = 7;  // scan lines; bit 5 of the start hides it
  uint8_t cursorColumn = 0, cursorRow = 0;

  // Video BIOS services.
  void SetTextMode();                                 // INT 10h AX=0003h
  void SetBlink(bool enabled);                        // INT 10h AX=1003h, BL=01h/00h
  void SetCursorShape(uint16_t cx);                   // INT 10h AH=01h
  void LoadFont(const uint8_t* glyphs, size_t size);  // INT 10h AX=1100h, 256 glyphs of 16 rows
  void RestoreRomFont();                              // INT 10h AX=1104h, also back to 16 lines a row
  // INT 10h AX=1110h: 256 glyphs of `height` rows (rows past 16 are not kept)
  // into block 0 (which also sets the character height) or block 1, the glyphs
  // that attribute bit 3 selects once SelectCharSets(true) is called.
  void LoadUserFont(const uint8_t* glyphs, int height, int block);
  void SelectCharSets(bool two) { twoCharSets = two; }  // INT 10h AX=1103h: block 1 for bit 3, or block 0 for both
  void SetEightDotCells(bool eight) { eightDotCells = eight; }  // sequencer 01h bit 0
  void SetVesaMode();                                           // INT 10h AX=4F02h BX=0101h
  void SelectWindow(uint16_t n) { window = n; }                 // INT 10h AX=4F05h
  // INT 10h AX=1C01h and 1C02h: the whole display state (mode, registers, DAC,
  // font, text page) kept before another mode and put back after it.
  Vga SaveState() const { return *this; }
  void RestoreState(const Vga& saved) { *this = saved; }

  // `count` bytes from window address `address` of segment A000h on, within the
  // window (address + count at most 64 KB); what lies beyond the frame is dropped.
  void WindowWrite(uint16_t address, const uint8_t* bytes, uint32_t count);

  void WriteAttributeController(uint8_t value);
  void WriteDacIndex(uint8_t value);
  void WriteDacData(uint8_t value);

  bool BlinkEnabled() const { return attribute[0x10] & 0x08; }
  bool CursorVisible() const { return (cursorStart & 0x20) == 0 && cursorStart <= cursorEnd; }
  // The character rows the 400 lines hold at the current height.
  int TextRows() const { return std::min(kTextLines / std::max<int>(charHeight, 1), kMaxTextRows); }
  double FrameHz() const { return mode == VideoMode::kText80x25 ? kTextFrameHz : kPictureFrameHz; }
  double RetraceShare() const { return mode == VideoMode::kText80x25 ? kRetraceShareText : kRetraceSharePicture; }
};

// The standard 8 x 16 glyphs of code page 437, built in.
using fonts::kRomFont;

}  // namespace platform
