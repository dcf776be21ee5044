// Items of a folder or ZIP played at modem speed: the piece arrives on the
// item's first screen as it arrived over a BBS caller's modem, a byte every
// 10 / baud seconds of the program's clock, while the music plays on.
//
// Keys while a piece plays: Space or Enter shows the end at once, B steps
// round the speeds, + and - go faster and slower, Esc leaves as always; B on
// a piece shown whole plays it again at the next speed. When the playback
// ends on a piece taller than the screen, the whole piece is offered (at its
// bottom) with the usual scroll keys.
#pragma once

#include <cstdint>
#include <string>

#include "app/viewer_state.h"

namespace app {

// Starts playing the foreign ANSI item `name` (its bytes in `data`) from (x, y)
// at state.OpeningBaud: the screen is blank, the clock starts with the view's
// first pass.
void PreparePlayback(ViewerState& state, const std::string& name, const ForeignItem& item, const uint8_t* data,
                     int32_t size, int32_t x, int32_t y);
// One pass of the view that a playback owns (one is playing, or B started
// one); false when the view's usual pass is due instead.
bool PlaybackPass(ViewerState& state, textscreen::KeyStateTable& keys);
// Enter while a piece plays: the end at once. False when none plays.
bool FinishPlayback(ViewerState& state);
// Leaving the item.
void StopPlayback(ViewerState& state);

// The window title while playing: "TITLE - 2400 baud, 1234 of 5678 bytes, 0:42 left".
std::string PlaybackTitle(const std::string& title, int32_t baud, int32_t shown, int32_t total, int64_t leftNs);

}  // namespace app
