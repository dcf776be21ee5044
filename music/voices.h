// The voice layer: instruments, levels and pitch of the nine channels, and the effect
// handlers, all written to the chip through OplWrite.
#pragma once

#include <array>
#include <cstdint>

namespace music {

struct PlayerStatics;

// Handlers take the channel 0..8 and work on its ChannelState in the kept work area.
using EffectHandler = void (*)(PlayerStatics& player, int c);

constexpr int kTopPitch = 2713;  // B of octave 7
constexpr int kStepsPerOctave = 344;
constexpr int kFNumberOffset = 342;  // the F-number of pitch step 0 of each block

extern const std::array<uint8_t, 9> OperatorOffsetTable;
// F-numbers of C..B at index 1..12. Index 0 and 13..15 answer notes outside the scale:
// 0 (a channel that never had a note) sits one step below C of octave 0, so pitch
// effects on it start from pitch 0; 13..15 continue the scale an octave up (C, C#, D at
// twice the F-number), which the chip's 10-bit F-number holds.
extern const std::array<uint16_t, 16> FNumberTable;
extern const std::array<uint8_t, 64> VolumeLevelTable;

// 344 x octave + F(note) - 342 on the linear scale of 344 steps per octave.
int NotePitch(uint8_t note, uint8_t octave);
// Clamps to 0..2713, then block = pitch div 344, F-number = pitch mod 344 + 342; the key
// stays on.
void SetChannelPitch(int c, int16_t pitch);
// Loads the event's instrument and strikes its note anew; nothing without an instrument.
void NoteOn(PlayerStatics& player, int c);
// The two key-scale/total-level registers from the base levels and the volume.
void UpdateChannelLevels(PlayerStatics& player, int c);
// Effect 3: base levels from the parameter's digits.
void SetOperatorLevels(PlayerStatics& player, int c);

void ResetArpeggio(PlayerStatics& player, int c);
void Arpeggio(PlayerStatics& player, int c);
void SlideUp(PlayerStatics& player, int c);
void SlideDown(PlayerStatics& player, int c);
void SetVolume(PlayerStatics& player, int c);
void PortamentoStart(PlayerStatics& player, int c);
void PortamentoStep(PlayerStatics& player, int c);
void ExtendedRowEffect(PlayerStatics& player, int c);
void ExtendedTickEffect(PlayerStatics& player, int c);
void VolumeSlideUp(PlayerStatics& player, int c);
void VolumeSlideDown(PlayerStatics& player, int c);

}  // namespace music
