// A terminal emulator (libvterm) for the tests: bytes in, cells out, so what a
// program writes to a terminal can be checked as the terminal shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/compose_frame.h"
#include "platform/machine/vga.h"
#include "platform/terminal/terminal_colours.h"

struct VTerm;
struct VTermScreen;

namespace tests {

struct EmulatorCell {
  char32_t character = 0;  // 0: the cell was never written
  platform::Rgb foreground, background;
  bool blink = false;
};

class TerminalEmulator {
 public:
  TerminalEmulator(int rows, int columns);
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  // Palette entries 0-15 as the VGA's 16 colours (in SGR order), so that
  // 16-colour output of the default palette reads back as the VGA's colours.
  void UseVgaColours();

  EmulatorCell Cell(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AlternateScreen() const { return alternateScreen_; }
  // What the terminal answered (its replies to queries), taken out.
  std::string TakeReplies();

 private:
  static int OnProperty(int prop, void* value, void* self);
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
  std::string replies_;
};

// The emulator's cells from (`top`, `left`) drawn as the VGA draws text, 9 x 16
// dots a cell in the built-in code page 437 font, for pictures of what it shows.
platform::Image EmulatorPicture(const TerminalEmulator& term, int top, int left, int rows, int columns);

// Compares the `kTextRows` x `kTextColumns` cells of `term` from (`top`, `left`)
// with the text screen of `vga` at `frame`: each cell's character with its
// code, and each of its glyph's 8 x 16 dots in the picture that ComposeFrame
// makes with the cell's foreground (dot set) or background. With
// `blinkAttribute`, blinking cells must carry the terminal's blink attribute and
// are compared in their visible phase. The cursor's cell is left out while the
// cursor shows. Returns a description of the first differences, empty when none.
std::string CompareWithTextScreen(const TerminalEmulator& term, int top, int left, const platform::Vga& vga,
                                  uint64_t frame, bool blinkAttribute = false);

}  // namespace tests
