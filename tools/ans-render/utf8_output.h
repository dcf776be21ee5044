// A drawn piece as UTF-8 text with SGR colours, so that `cat` shows it in a
// terminal: each row's 80 cells, the colours set where they change, the
// attributes reset before each line end. Blinking cells carry the terminal's
// blink attribute. Nothing else is written (no SAUCE record, no cursor moves).
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/text_cells.h"

namespace tools {

// `cells` holds whole rows of 80 cells.
std::string CellsAsUtf8(const std::vector<platform::TextCell>& cells, platform::ColourDepth depth);

}  // namespace tools
