// The sequencer's steps under PlayerTick: row items, pattern changes, jumps and tempo.
#pragma once

#include <cstdint>

namespace music {

// Points the nine channels at the tracks of the pattern at OrderPos.
void LoadPatternTracks();
// Applies channel c's next row item on a row tick.
void ProcessChannelRow(int c);
// Skips every channel over rows 0 .. row - 1 of the freshly loaded pattern; afterwards no
// channel runs effect ticks until the next row tick.
void FastForward(uint8_t row);

// Row handlers of effects 5, 6 and 7.
void PositionJump(int c);
void PatternBreak(int c);
void SetTempo(int c);

}  // namespace music
