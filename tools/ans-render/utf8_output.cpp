/*
 * Turns rows of cells into UTF-8 text, bringing the colours up to date through SgrState before
 * each character.
 */
#include "tools/ans-render/utf8_output.h"

namespace tools {

std::string CellsAsUtf8(const std::vector<platform::TextCell>& cells, platform::ColourDepth depth) {
  std::string out;
  out.reserve(cells.size() * 4);
  for (size_t row = 0; row * platform::kTextColumns < cells.size(); ++row) {
    // Starts afresh on each row, because the reset ending the row before cleared the terminal's
    // colours.
    platform::SgrState sgr;
    for (size_t column = 0; column < size_t(platform::kTextColumns); ++column) {
      const platform::TextCell& cell = cells[row * platform::kTextColumns + column];
      sgr.Set(out, cell, depth, true);
      platform::AppendUtf8(out, cell.character);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace tools
