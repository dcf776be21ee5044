// The screen the program's intro lays out, as the tests expect to find it: the
// list's window on the panel, where a missing list says so, and the music
// indicator. Tests name these instead of repeating the numbers.
#pragma once

#include <cstdint>

namespace tests {

// The list's window, inclusive, and its width: the longest label shown whole.
constexpr int16_t kMenuLeft = 5, kMenuTop = 1, kMenuRight = 21, kMenuBottom = 14;
constexpr int kMenuWidth = kMenuRight - kMenuLeft + 1;

// Where "Error reading List..." goes when the first list is missing.
constexpr int kListMessageColumn = 7, kListMessageRow = 2;

// "msx.F1" to "msx.F3", one a row from the first row on.
constexpr int kMusicPanelColumn = 16, kMusicPanelFirstRow = 16, kMusicPanelWidth = 6;

}  // namespace tests
