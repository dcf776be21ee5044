// The screen the program's intro lays out, as the tests expect to find it: the
// list's window on the panel, where a missing list says so, the music
// indicator, and when the viewer starts. Tests name these instead of repeating
// the numbers.
#pragma once

#include <cstdint>

#include "platform/machine/vga.h"

namespace tests {

// The list's window, inclusive, and its width: the longest label shown whole.
constexpr int16_t kMenuLeft = 5, kMenuTop = 1, kMenuRight = 21, kMenuBottom = 14;
constexpr int kMenuWidth = kMenuRight - kMenuLeft + 1;

// Where "Error reading List..." goes when the first list is missing.
constexpr int kListMessageColumn = 7, kListMessageRow = 2;

// "msx.F1" to "msx.F3", one a row from the first row on.
constexpr int kMusicPanelColumn = 16, kMusicPanelFirstRow = 16, kMusicPanelWidth = 6;

// The viewer's first pass on the headless clock, for an archive without the
// intro picture and the question answered at once: the picture's fades end with
// the retrace of picture frame 289; 400 ms on, text frame 366 and the panel's 64
// steps, the last with the retrace of text frame 430 (its first whole ns).
constexpr int64_t kViewerStartNs = int64_t(430 * (1e9 / platform::kTextFrameHz)) + 1;

}  // namespace tests
