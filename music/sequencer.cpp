// The sequencer: one tick per timer interrupt, a row tick every Speed ticks and effect
// ticks between them; order list, jumps, breaks and tempo.
#include "music/sequencer.h"

#include <array>

#include "music/module_player.h"
#include "music/player_hardware.h"
#include "music/voices.h"

namespace music {

namespace {

constexpr uint8_t kEffectPortamento = 8;
constexpr uint8_t kNoEffectTicks = 0x80;
constexpr uint8_t kVolumeFull = 63;

// Effect 3 has no handler: NoteOn applies it, together with the note and the instrument.
// clang-format off
constexpr std::array<EffectHandler, 16> RowEffectTable = {
    ResetArpeggio,   SlideUp,           SlideDown, nullptr, SetVolume, PositionJump, PatternBreak, SetTempo,
    PortamentoStart, ExtendedRowEffect, nullptr,   nullptr, nullptr,   nullptr,      nullptr,      nullptr};
constexpr std::array<EffectHandler, 16> TickEffectTable = {
    Arpeggio,        SlideUp,            SlideDown, nullptr, nullptr,  nullptr,      nullptr,      nullptr,
    PortamentoStep,  ExtendedTickEffect, nullptr,   nullptr, nullptr,  nullptr,      nullptr,      nullptr};
// clang-format on

uint8_t SongLength(const PlayerStatics& player) { return player.Module.Byte(kSongLengthOffset); }

}  // namespace

// A track number above 575 has no entry in the table: it plays like a number the module
// lacks, from module index 0. An order entry past the order list, or a pattern past
// LastPattern, is read from wherever the module has those bytes (0 past its end).
void LoadPatternTracks(PlayerStatics& player) {
  PlayerWorkArea& w = *player.Work;
  const uint8_t p = player.Module.Byte(uint16_t(kOrderListOffset + w.OrderPos));
  for (int c = 0; c < kChannelCount; ++c) {
    const uint16_t t = player.Module.Word(uint16_t(kPatternTableOffset + kPatternTableEntrySize * p + 2 * c));
    w.TrackPos[c] = t < kTrackNumberLimit ? w.TrackTable[t] : 0;
    w.SkipCount[c] = 0;
  }
}

// A skip byte of exactly 80h is taken as it comes: 80h - 1 leaves 7Fh, so the channel
// skips the following 127 rows with bit 7 clear, and its last effect goes on running
// on their effect ticks until the next pattern loads.
void ProcessChannelRow(PlayerStatics& player, int c) {
  PlayerWorkArea& w = *player.Work;
  if (w.SkipCount[c] & kSkipRowsMask) {
    w.SkipCount[c] = uint8_t(w.SkipCount[c] - 1);
    return;
  }
  w.SkipCount[c] = 0;
  const uint16_t pos = w.TrackPos[c];
  const uint8_t b0 = player.Module.Byte(pos);
  if (b0 & kSkipItem) {
    w.TrackPos[c] = uint16_t(pos + 1);
    w.SkipCount[c] = uint8_t(b0 - 1);
    return;
  }
  const TrackEvent e = DecodeEvent(b0, player.Module.Byte(uint16_t(pos + 1)), player.Module.Byte(uint16_t(pos + 2)));
  w.TrackPos[c] = uint16_t(pos + 3);
  w.EventParam = e.param;
  w.EventEffect = e.effect;
  w.EventInstrument = e.instrument;
  w.EventOctave = e.octave;
  w.EventNote = e.note;

  ChannelState& ch = w.Channels[c];
  if (e.instrument != 0) {
    ch.Instrument = e.instrument;
    ch.Volume = kVolumeFull;
  }
  // A note with effect 8 is the target of a glide: it is neither stored nor struck.
  const bool strikes = e.note != 0 && e.effect != kEffectPortamento;
  if (strikes) {
    ch.Note = e.note;
    ch.Octave = e.octave;
    ch.PitchOffset = 0;
  } else {
    UpdateChannelLevels(player, c);
  }
  ch.Effect = e.effect;
  ch.Param = e.param;
  if (e.param != 0) ch.PortaSpeed = e.param;
  if (EffectHandler handler = RowEffectTable[e.effect]) handler(player, c);
  if (strikes) NoteOn(player, c);
}

// A skip byte of 80h leaves pending at 0 - 1 = FFh here; bit 7 is set either way.
void FastForward(PlayerStatics& player, uint8_t row) {
  PlayerWorkArea& w = *player.Work;
  for (int c = 0; c < kChannelCount; ++c) {
    uint8_t pending = 0;
    for (int r = 0; r < row; ++r) {
      if (pending != 0) {
        --pending;
        continue;
      }
      const uint8_t b0 = player.Module.Byte(w.TrackPos[c]);
      if (b0 & kSkipItem) {
        w.TrackPos[c] = uint16_t(w.TrackPos[c] + 1);
        pending = uint8_t((b0 & kSkipRowsMask) - 1);
      } else {
        w.TrackPos[c] = uint16_t(w.TrackPos[c] + 3);
      }
    }
    w.SkipCount[c] = uint8_t(kNoEffectTicks | pending);
  }
}

void PositionJump(PlayerStatics& player, int) {
  JumpRequest& jump = player.Jump;
  jump.JumpOrder = player.Work->EventParam;
  jump.JumpRow = 0;
  jump.JumpPending = true;
}

void PatternBreak(PlayerStatics& player, int) {
  JumpRequest& jump = player.Jump;
  jump.JumpRow = player.Work->EventParam & 0x3F;
  jump.JumpOrder = uint8_t(player.Work->OrderPos + 1);
  jump.JumpPending = true;
}

void SetTempo(PlayerStatics& player, int) {
  PlayerWorkArea& w = *player.Work;
  const uint8_t p = w.EventParam;
  if (p >= 1 && p <= 31) {
    w.Speed = p;
    w.TickCountdown = p;
    return;
  }
  if (player.Mode != OwnTimer) return;
  SetTimerDivisor(p == 0 ? kSlowestDivisor : uint16_t(platform::kPitClockHz / p));
}

void PlayerTick(PlayerStatics& player) {
  if (!player.OplPresent || !player.Work) return;
  PlayerWorkArea& w = *player.Work;

  if (--w.TickCountdown != 0) {
    for (int c = 0; c < kChannelCount; ++c) {
      if (w.SkipCount[c] & kNoEffectTicks) continue;
      if (EffectHandler handler = TickEffectTable[w.Channels[c].Effect & 0x0F]) handler(player, c);
    }
    return;
  }

  w.TickCountdown = w.Speed;
  if (w.Row == 0) LoadPatternTracks(player);
  player.Jump.JumpPending = false;
  for (int c = 0; c < kChannelCount; ++c) ProcessChannelRow(player, c);

  if (player.Jump.JumpPending) {
    w.OrderPos = player.Jump.JumpOrder;
    w.Row = player.Jump.JumpRow;
    if (w.OrderPos >= SongLength(player)) {
      w.OrderPos = 0;
      w.Row = 0;
    } else if (w.Row != 0) {
      LoadPatternTracks(player);
      FastForward(player, w.Row);
    }
    return;
  }
  if (++w.Row == kRowsPerPattern) {
    w.Row = 0;
    if (++w.OrderPos >= SongLength(player)) w.OrderPos = 0;
  }
}

void TimerInterruptEntry(void* player) {
  PlayerTick(*static_cast<PlayerStatics*>(player));
  AcknowledgeInterrupt();
}

}  // namespace music
