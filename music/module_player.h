// The module player: plays an .AMD module on the OPL2's nine melodic channels from the
// PC timer interrupt (or from ticks that the host gives it), through the virtual PC's
// ports and vectors only.
#pragma once

#include <cstdint>

#include "music/module_format.h"
#include "platform/machine/machine.h"

namespace music {

enum PlayerMode : uint8_t {
  OwnTimer = 0,      // the player takes INT 08h and sets the timer rate
  ExternalTick = 1,  // the host calls PlayerTick at a rate of its own
};

#pragma pack(push, 1)
struct ChannelState {
  uint8_t Note;  // 1..12, 0 before the first note
  uint8_t Octave;
  uint8_t Instrument;
  uint8_t Effect;
  uint8_t Param;
  uint8_t Volume;  // 0..63 (SetVolume may store up to 127)
  uint8_t ArpeggioStep;
  int16_t PitchOffset;   // slides and portamento steps added to the note's pitch
  uint16_t PortaTarget;  // portamento target pitch
  uint8_t PortaSpeed;    // last non-zero parameter on the channel
};

// The player's state block, allocated by the caller, cleared by StartPlayer. Packed in
// this order, 1314 bytes, the size the viewer allocates.
struct PlayerWorkArea {
  uint16_t TrackTable[kTrackNumberLimit];  // module index of each track's first item, 0 = none
  uint16_t TrackPos[kChannelCount];        // next unread item per channel
  uint8_t SkipCount[kChannelCount];        // bits 0-6 rows still to skip; bit 7: no effect ticks
  uint8_t OrderPos;
  uint8_t Row;  // the row the next row tick plays
  uint8_t TickCountdown;
  uint8_t Speed;  // ticks per row
  uint8_t EventNote, EventOctave, EventInstrument, EventEffect, EventParam;
  ChannelState Channels[kChannelCount];
  uint8_t CarrierLevel[kChannelCount];    // base attenuation 0..63
  uint8_t ModulatorLevel[kChannelCount];  // base attenuation 0..63
};
#pragma pack(pop)
static_assert(sizeof(ChannelState) == 12);
static_assert(sizeof(PlayerWorkArea) == 1314);

struct JumpRequest {
  bool JumpPending = false;  // a jump or break was met on this row tick
  uint8_t JumpRow = 0;
  uint8_t JumpOrder = 0;
};

// What the player keeps outside the work area: one instance for the running
// program, which the timer interrupt reaches as its handler's context.
struct PlayerStatics {
  bool OplPresent = false;  // set by the first probe that finds the chip, never cleared
  PlayerMode Mode = OwnTimer;
  ModuleView Module;  // the module's bytes and size, so that every read stays inside it
  PlayerWorkArea* Work = nullptr;
  platform::InterruptHandler KeptVector;  // INT 08h as found at start
  JumpRequest Jump;
  uint8_t DepthShadow = 0;  // the player's copy of register BDh
};

// Starts the module at order 0, row 0. The module (moduleSize bytes) and the work area
// must stay in place and unchanged until StopPlayer; the player must be stopped.
void StartPlayer(PlayerStatics& player, PlayerMode mode, const uint8_t* module, uint16_t moduleSize,
                 PlayerWorkArea* work);
// Stops the song, gives the timer back (OwnTimer) and silences the chip; afterwards the
// caller may free the module and the work area.
void StopPlayer(PlayerStatics& player);
// Presence probe, then every chip register reset.
void ResetOpl(PlayerStatics& player);

// One tick on the module and work area that StartPlayer kept (mode ExternalTick: the
// host calls it; never at the same time as StartPlayer, StopPlayer or another tick).
void PlayerTick(PlayerStatics& player);
// The INT 08h handler of mode OwnTimer, with the PlayerStatics as its context: a
// tick, then the end of interrupt. It never chains to the handler it replaced.
void TimerInterruptEntry(void* player);

}  // namespace music
