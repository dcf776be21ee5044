// A foreign item of the scene's art while it is open: its cells, its own font,
// palette and cells loaded into the VGA, the columns in view for a wide piece.
#pragma once

#include <cstdint>
#include <vector>

#include "app/viewer_state.h"

namespace app {

// Reads the entry's bytes as the item's format says, draws the columns in view
// into the canvas from (x, y), loads the item's look and sets the title.
void OpenArtItem(ViewerState& state, const ForeignItem& item, const std::vector<uint8_t>& data, int32_t size, int32_t x,
                 int32_t y);
// The open item (`item`) drawn again as OpenArtItem first drew it, from its
// first column, with its blink and title, without reading it anew; its look
// stays loaded.
void ShowArtItemAgain(ViewerState& state, const ForeignItem& item);
// The first column in view after Left and Right (by 40 with Ctrl) over a piece
// `width` columns wide, at least 80.
int32_t SidewaysColumn(const textscreen::KeyStateTable& keys, int32_t column, int32_t width);
// Left and Right (by 40 with Ctrl) while an item wider than the screen is
// open: the columns in view move, the canvas and the title follow.
void ScrollArtSideways(ViewerState& state, const textscreen::KeyStateTable& keys);
// Gives the pack's font, palette and cells back; nothing when no item is open.
void CloseArtItem(ViewerState& state);

}  // namespace app
