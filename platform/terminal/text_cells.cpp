/*
 * Turns VGA text memory into coloured Unicode cells and those cells into bytes for a terminal.
 * ReadTextCells resolves characters and colours, Blinked applies a frame's blink phase, and
 * SgrState::Set must come before AppendUtf8, since an SGR colours what follows it. SgrState
 * remembers what it last sent, so a reset made elsewhere has to be told to it through Forget.
 */
#include "platform/terminal/text_cells.h"

#include "platform/fonts/cp437.h"

namespace platform {

namespace {

// The VGA blinks characters every 16 frames: a phase lasts that long.
constexpr uint64_t kBlinkPhaseFrames = 16;

// Six-bit DAC values widen to eight bits as the VGA's DAC resolves them.
Rgb DacColour(const Vga& vga, uint8_t index) {
  const auto& e = vga.dac[index];
  // The top two bits fill the low ones, so 0 stays 0, 21 becomes 85 and 63 becomes 255.
  auto widen = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
  return {widen(e[0]), widen(e[1]), widen(e[2])};
}

}  // namespace

char32_t CellCharacter(uint8_t code) { return code == 0 ? U' ' : fonts::Cp437ToUnicode(code); }

void ReadTextCells(const Vga& vga, TextCells& out) {
  Rgb colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = vga.paletteSourceOn ? DacColour(vga, vga.attribute[i] & 0x3F) : Rgb{};
  const bool blink = vga.BlinkEnabled();
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t code = vga.textMemory[i * 2], attr = vga.textMemory[i * 2 + 1];
    // Attribute 9Eh is colour 14 on 1, blinking; with blinking off, bit 7 belongs to the
    // background, which becomes 9.
    out[i] = {CellCharacter(code), colour[attr & 0x0F], colour[blink ? (attr >> 4) & 0x07 : attr >> 4],
              blink && (attr & 0x80)};
  }
}

TextCell Blinked(TextCell cell, uint64_t frame) {
  if (cell.blink && (frame / kBlinkPhaseFrames) % 2 == 1) cell.foreground = cell.background;
  return cell;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

bool ShowsNoForeground(char32_t c) { return c == U' ' || c == 0xA0; }
bool ShowsNoBackground(char32_t c) { return c == 0x2588; }

void SgrState::Set(std::string& out, const TextCell& cell, ColourDepth depth, bool blink) {
  const bool blinks = blink && cell.blink;
  parameters_.clear();
  if (!known_) parameters_ += '0';
  // The 0 in front turns blink off, so an unknown state counts as not blinking.
  if (blinks != (known_ && blink_)) {
    if (!parameters_.empty()) parameters_ += ';';
    parameters_.append(blinks ? "5" : "25");
  }
  // A skipped colour is not stored, so foreground_ stays what was last sent and the next letter is
  // compared with that. While the state is unknown both colours are sent, even for a blank.
  if ((!known_ || cell.foreground != foreground_) && !(known_ && ShowsNoForeground(cell.character))) {
    AppendSgrColour(parameters_, cell.foreground, false, depth);
    foreground_ = cell.foreground;
  }
  if ((!known_ || cell.background != background_) && !(known_ && ShowsNoBackground(cell.character))) {
    AppendSgrColour(parameters_, cell.background, true, depth);
    background_ = cell.background;
  }
  known_ = true;
  blink_ = blinks;
  if (parameters_.empty()) return;
  out += "\x1b[";
  out += parameters_;
  out += 'm';
}

}  // namespace platform
