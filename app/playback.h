// Items of a folder or ZIP played at modem speed: the piece arrives on the
// item's first screen as it arrived over a BBS caller's modem, a byte every
// 10 / baud seconds of the program's clock, while the music plays on.
//
// Keys while a piece plays: Space or Enter shows the end at once, B steps
// round the speeds, + and - go faster and slower, Left and Right move a wide
// piece's columns in view, Esc leaves as always; B on
// a piece shown whole plays it again at the next speed. When the playback
// ends on a piece taller than the screen, the whole piece is offered (at its
// bottom) with the usual scroll keys.
#pragma once

#include <cstdint>
#include <string>

#include "app/viewer_state.h"

namespace app {

// Opens the foreign ANSI item (its bytes in `data`) from (x, y) to play at
// state.OpeningBaud: with its look (font, palette, blink) as when it is opened
// at once, on a blank screen of the rows that look shows; the clock starts
// with the view's first pass. A piece wider than the screen plays on a terminal
// of its own width, whose columns in view Left and Right move.
void PreparePlayback(ViewerState& state, const ForeignItem& item, const std::vector<uint8_t>& data, int32_t size,
                     int32_t x, int32_t y);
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
