// The sequencer's steps under PlayerTick: row items, pattern changes, jumps and tempo.
#pragma once

#include <cstdint>

namespace music {

struct PlayerStatics;

// Points the nine channels at the tracks of the pattern at OrderPos.
void LoadPatternTracks(PlayerStatics& player);
// Applies channel c's next row item on a row tick.
void ProcessChannelRow(PlayerStatics& player, int c);
// Skips every channel over rows 0 .. row - 1 of the freshly loaded pattern; afterwards no
// channel runs effect ticks until the next row tick.
void FastForward(PlayerStatics& player, uint8_t row);

// Row handlers of effects 5, 6 and 7.
void PositionJump(PlayerStatics& player, int c);
void PatternBreak(PlayerStatics& player, int c);
void SetTempo(PlayerStatics& player, int c);

}  // namespace music
