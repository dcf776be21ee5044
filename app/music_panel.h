// The viewer's three-line indicator of the F-key modules.
#pragma once

#include "textscreen/text_canvas.h"

namespace app {

// Draws "msx.F1" .. "msx.F3" at columns 16-21, rows 16-18, `current` (1..3) highlighted,
// and shows rows 15-18 of columns 16-22.
void ShowMusicPanel(textscreen::TextCanvas& canvas, int current);

}  // namespace app
