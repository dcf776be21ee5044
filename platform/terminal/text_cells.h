// The text screen as terminal cells: each code page 437 code as its Unicode
// character and the colours the VGA shows for its attribute, through the
// attribute palette and the DAC, so palette effects and fades come along.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine/vga.h"
#include "platform/terminal/terminal_colours.h"

namespace platform {

struct TextCell {
  char32_t character = U' ';
  Rgb foreground, background;
  bool blink = false;  // blinking is on and the attribute's bit 7 is set
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

using TextCells = std::array<TextCell, kTextColumns * kTextRows>;

// The character a terminal shows for a code: 00h blank, the rest as the screen
// shows them (01h-1Fh and 7Fh as their glyphs, FFh as a no-break space).
char32_t CellCharacter(uint8_t code);

// The cells of text memory as the VGA colours them. A blinking cell keeps its
// foreground here; Blinked gives it the VGA's blink phase of a frame.
void ReadTextCells(const Vga& vga, TextCells& out);
// `cell` as frame `frame` shows it: in the off phase a blinking cell's
// foreground is its background.
TextCell Blinked(TextCell cell, uint64_t frame);

void AppendUtf8(std::string& out, char32_t c);

// Characters that show only their background (blanks) or only their foreground.
bool ShowsNoForeground(char32_t c);
bool ShowsNoBackground(char32_t c);

// Writes cells with as few SGR sequences as the changes of colour need.
class SgrState {
 public:
  // Appends the SGR that `cell` needs after what was set before; with `blink`
  // the terminal's own blink attribute is set for blinking cells. A blank keeps
  // the foreground that was set, a full block the background: neither shows.
  void Set(std::string& out, const TextCell& cell, ColourDepth depth, bool blink);
  // The terminal's attributes are no longer known (after a reset).
  void Forget() { known_ = false; }

 private:
  bool known_ = false;
  std::string parameters_;
  Rgb foreground_, background_;
  bool blink_ = false;
};

}  // namespace platform
