// The text screen drawn in a terminal: the 80 x 25 cells in the middle of the
// terminal, each as its Unicode character in the VGA's colours, blinking cells
// turned on and off at the VGA's rate, the cursor where the program put it.
// Only the cells that changed since the last drawing are sent. It writes
// nothing itself: the host sends what it appends, one write a frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/vga.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/text_cells.h"

namespace platform {

// Marks around a frame, so that a terminal that knows them shows it whole;
// others pass over them.
extern const char kSynchronizedBegin[];
extern const char kSynchronizedEnd[];

class TerminalScreen {
 public:
  explicit TerminalScreen(ColourDepth depth) : depth_(depth) {}

  // The terminal's size in cells; everything is drawn anew after it changes.
  void Resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The text screen fits; below 80 x 25 the host shows TooSmall instead.
  bool Fits() const { return columns_ >= kTextColumns && rows_ >= kTextRows; }
  // Where the screen's top left cell sits (0-based), centred.
  int top() const { return (rows_ - kTextRows) / 2; }
  int left() const { return (columns_ - kTextColumns) / 2; }

  // Appends what brings the terminal from what it shows to the text screen of
  // `vga` at `frame`; nothing when nothing visible changed.
  void DrawText(const Vga& vga, uint64_t frame, std::string& out);
  // Appends the line that asks for a larger terminal, on a cleared terminal.
  void DrawTooSmall(std::string& out);
  // The terminal shows something else now (a picture, a message): the next
  // DrawText draws every cell and the cursor.
  void Invalidate() { valid_ = false; }

 private:
  void MoveTo(std::string& out, int row, int column);

  ColourDepth depth_;
  int columns_ = kTextColumns, rows_ = kTextRows;
  bool valid_ = false;
  TextCells shown_{};
  TextCells cells_{};
  SgrState sgr_;
  int cursorRow_ = -1, cursorColumn_ = -1;  // the terminal's cursor, -1 when unknown
  bool cursorShown_ = false;
};

}  // namespace platform
