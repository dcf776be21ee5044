#include "platform/terminal/terminal_screen.h"

namespace platform {

const char kSynchronizedBegin[] = "\x1b[?2026h";
const char kSynchronizedEnd[] = "\x1b[?2026l";

namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// Two cells look alike when their characters and the colours that show are the
// same: a blank shows no foreground, a full block no background.
bool LookAlike(const TextCell& a, const TextCell& b) {
  if (a.character != b.character || a.blink != b.blink) return false;
  return (ShowsNoForeground(a.character) || a.foreground == b.foreground) &&
         (ShowsNoBackground(a.character) || a.background == b.background);
}

}  // namespace

void TerminalScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  valid_ = false;
}

void TerminalScreen::MoveTo(std::string& out, int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  out += "\x1b[";
  AppendNumber(out, top() + row + 1);
  out += ';';
  AppendNumber(out, left() + column + 1);
  out += 'H';
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalScreen::DrawText(const Vga& vga, uint64_t frame, std::string& out) {
  ReadTextCells(vga, cells_);
  for (TextCell& cell : cells_) cell = Blinked(cell, frame);
  if (!valid_) {
    // What lies around the screen stays the terminal's own background.
    out += "\x1b[0m\x1b[2J";
    sgr_.Forget();
    cursorRow_ = cursorColumn_ = -1;
  }
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const size_t i = size_t(row * kTextColumns + column);
      const TextCell& cell = cells_[i];
      if (valid_ && LookAlike(cell, shown_[i])) continue;
      MoveTo(out, row, column);
      // The blink is the VGA's own, drawn in Blinked; the terminal's attribute stays off.
      sgr_.Set(out, cell, depth_, false);
      AppendUtf8(out, cell.character);
      shown_[i] = cell;
      // The last column leaves the cursor where the next write is not (no wrap).
      cursorColumn_ = column + 1 < kTextColumns ? column + 1 : -1;
    }
  const bool cursorShows = vga.mode == VideoMode::kText80x25 && vga.CursorVisible() && vga.cursorRow < kTextRows &&
                           vga.cursorColumn < kTextColumns;
  if (cursorShows) {
    MoveTo(out, vga.cursorRow, vga.cursorColumn);
    if (!cursorShown_ || !valid_) out += "\x1b[?25h";
  } else if (cursorShown_ || !valid_) {
    out += "\x1b[?25l";
  }
  cursorShown_ = cursorShows;
  valid_ = true;
}

void TerminalScreen::DrawTooSmall(std::string& out) {
  out += "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
  // Short lines: the terminal may be narrow.
  out +=
      "Korvale2 needs at least 80 x 25\r\nThis terminal is " + std::to_string(columns_) + " x " + std::to_string(rows_);
  sgr_.Forget();
  cursorShown_ = false;
  valid_ = false;
}

}  // namespace platform
