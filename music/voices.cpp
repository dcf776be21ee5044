// Voices and effects: instrument loading, levels, the linear pitch scale and the effect
// handlers of the sequencer's two tables.
//
// Register map of one channel c (0..8), op = OperatorOffsetTable[c]:
//   20h/23h + op  tremolo, vibrato, sustain, key-scale rate, multiplier (modulator/carrier)
//   40h/43h + op  key-scale level (bits 6-7), total level (bits 0-5)
//   60h/63h + op  attack, decay      80h/83h + op  sustain level, release
//   E0h/E3h + op  waveform           C0h + c       feedback, connection (bit 0)
//   A0h + c       F-number bits 0-7  B0h + c       key-on 20h, block bits 2-4, F-number bits 8-9
//   BDh           tremolo depth 80h, vibrato depth 40h (chip-wide)
#include "music/voices.h"

#include <algorithm>

#include "music/module_player.h"
#include "music/player_hardware.h"

namespace music {

const std::array<uint8_t, 9> OperatorOffsetTable = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

const std::array<uint16_t, 16> FNumberTable = {342, 343, 363, 385, 408, 432, 458, 485,
                                               514, 544, 577, 611, 647, 686, 726, 770};

const std::array<uint8_t, 64> VolumeLevelTable = {0,  3,  5,  8,  10, 13, 15, 17, 18, 20, 22, 23, 25, 26, 28, 29,
                                                  30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 43, 44, 45,
                                                  46, 47, 47, 48, 49, 49, 50, 51, 51, 52, 53, 53, 54, 54, 55, 56,
                                                  56, 57, 57, 58, 58, 59, 59, 60, 60, 61, 61, 62, 62, 63, 63, 63};

namespace {

constexpr uint8_t kRegModulatorChar = 0x20, kRegCarrierChar = 0x23;
constexpr uint8_t kRegModulatorLevel = 0x40, kRegCarrierLevel = 0x43;
constexpr uint8_t kRegModulatorEnvelope = 0x60, kRegCarrierEnvelope = 0x63;
constexpr uint8_t kRegModulatorSustain = 0x80, kRegCarrierSustain = 0x83;
constexpr uint8_t kRegModulatorWave = 0xE0, kRegCarrierWave = 0xE3;
constexpr uint8_t kRegFNumberLow = 0xA0, kRegKeyBlock = 0xB0, kRegConnection = 0xC0;
constexpr uint8_t kRegDepth = 0xBD;
constexpr uint8_t kKeyOn = 0x20;
constexpr uint8_t kTremoloDepth = 0x80, kVibratoDepth = 0x40;
constexpr uint8_t kMaxLevel = 63;

// Register byte `i` (0..10) of instrument `n`, read from the module.
uint8_t InstrumentByte(const PlayerStatics& player, uint8_t n, int i) {
  return player.Module.Byte(uint16_t(InstrumentRegisterOffset(n) + i));
}

// Volumes above 63 (SetVolume stores its parameter as it is) sound as 63.
uint8_t VolumeLevel(uint8_t volume) { return VolumeLevelTable[std::min<uint8_t>(volume, 63)]; }

// Effect 3 with a tens or units digit of 10..12 cannot come below attenuation 0.
uint8_t LevelFromDigit(int digit) { return uint8_t(std::max(0, kMaxLevel - 7 * digit)); }

}  // namespace

int NotePitch(uint8_t note, uint8_t octave) {
  return kStepsPerOctave * octave + FNumberTable[note & 0x0F] - kFNumberOffset;
}

void SetChannelPitch(int c, int16_t pitch) {
  const int p = std::clamp<int>(pitch, 0, kTopPitch);
  const int block = p / kStepsPerOctave;
  const int f = p % kStepsPerOctave + kFNumberOffset;
  OplWrite(uint8_t(kRegFNumberLow + c), uint8_t(f & 0xFF));
  OplWrite(uint8_t(kRegKeyBlock + c), uint8_t(kKeyOn | block << 2 | f >> 8));
}

void NoteOn(PlayerStatics& player, int c) {
  PlayerWorkArea& w = *player.Work;
  const uint8_t n = w.EventInstrument;
  if (n == 0) return;
  uint8_t r[kInstrumentRegisterCount];
  for (int i = 0; i < kInstrumentRegisterCount; ++i) r[i] = InstrumentByte(player, n, i);
  w.ModulatorLevel[c] = r[1] & 0x3F;
  w.CarrierLevel[c] = r[6] & 0x3F;
  if (w.EventEffect == 3) SetOperatorLevels(player, c);

  const uint8_t op = OperatorOffsetTable[c];
  OplWrite(uint8_t(kRegModulatorChar + op), r[0]);
  OplWrite(uint8_t(kRegCarrierChar + op), r[5]);
  OplWrite(uint8_t(kRegModulatorLevel + op), r[1]);
  OplWrite(uint8_t(kRegCarrierLevel + op), r[6]);
  OplWrite(uint8_t(kRegModulatorEnvelope + op), r[2]);
  OplWrite(uint8_t(kRegCarrierEnvelope + op), r[7]);
  OplWrite(uint8_t(kRegModulatorSustain + op), r[3]);
  OplWrite(uint8_t(kRegCarrierSustain + op), r[8]);
  OplWrite(uint8_t(kRegModulatorWave + op), r[4]);
  OplWrite(uint8_t(kRegCarrierWave + op), r[9]);
  UpdateChannelLevels(player, c);
  OplWrite(uint8_t(kRegConnection + c), r[10]);

  // Key off, then on again in a second write, so that every note is struck anew.
  const uint16_t f = FNumberTable[w.EventNote & 0x0F];
  OplWrite(uint8_t(kRegFNumberLow + c), uint8_t(f & 0xFF));
  OplWrite(uint8_t(kRegKeyBlock + c), uint8_t(f >> 8));
  OplWrite(uint8_t(kRegKeyBlock + c), uint8_t(f >> 8 | (w.EventOctave & 7) << 2 | kKeyOn));
}

void UpdateChannelLevels(PlayerStatics& player, int c) {
  PlayerWorkArea& w = *player.Work;
  const uint8_t n = w.Channels[c].Instrument;
  if (n == 0) return;
  const uint8_t op = OperatorOffsetTable[c];
  const int a = kMaxLevel - VolumeLevel(w.Channels[c].Volume);
  OplWrite(uint8_t(kRegCarrierLevel + op),
           uint8_t((InstrumentByte(player, n, 6) & 0xC0) | std::min<int>(kMaxLevel, a + w.CarrierLevel[c])));
  // With the modulator modulating the carrier, its level shapes the timbre, not the
  // loudness: the volume leaves it alone.
  const uint8_t modulatorLevel = (InstrumentByte(player, n, 10) & 1)
                                     ? uint8_t(std::min<int>(kMaxLevel, a + w.ModulatorLevel[c]))
                                     : w.ModulatorLevel[c];
  OplWrite(uint8_t(kRegModulatorLevel + op), uint8_t((InstrumentByte(player, n, 1) & 0xC0) | modulatorLevel));
}

void SetOperatorLevels(PlayerStatics& player, int c) {
  PlayerWorkArea& w = *player.Work;
  const int t = w.EventParam / 10, u = w.EventParam % 10;
  if (t != 0) w.CarrierLevel[c] = LevelFromDigit(t);
  if (u != 0) w.ModulatorLevel[c] = LevelFromDigit(u);
}

void SetVolume(PlayerStatics& player, int c) {
  PlayerWorkArea& w = *player.Work;
  w.Channels[c].Volume = w.EventParam;
  UpdateChannelLevels(player, c);
}

void ResetArpeggio(PlayerStatics& player, int c) { player.Work->Channels[c].ArpeggioStep = 0; }

void Arpeggio(PlayerStatics& player, int c) {
  ChannelState& ch = player.Work->Channels[c];
  if (ch.Param == 0) return;
  const int x = ch.Param / 10, y = ch.Param % 10;
  const int s = ch.ArpeggioStep;
  ch.ArpeggioStep = uint8_t(s + 1 == 3 ? 0 : s + 1);
  int n = ch.Note + (s == 1 ? x : s == 2 ? y : 0);
  int o = ch.Octave;
  if (n > 12) {
    n -= 12;
    o += 1;
    if (o >= 8) {
      o = 7;
      n = 12;
    }
  }
  SetChannelPitch(c, int16_t(NotePitch(uint8_t(n), uint8_t(o)) + ch.PitchOffset));
}

void SlideUp(PlayerStatics& player, int c) {
  ChannelState& ch = player.Work->Channels[c];
  const int base = NotePitch(ch.Note, ch.Octave);
  ch.PitchOffset = int16_t(ch.PitchOffset + ch.Param);
  int p = base + ch.PitchOffset;
  if (p >= kTopPitch) {
    ch.PitchOffset = int16_t(kTopPitch - base);
    p = kTopPitch;
  }
  SetChannelPitch(c, int16_t(p));
}

void SlideDown(PlayerStatics& player, int c) {
  ChannelState& ch = player.Work->Channels[c];
  const int base = NotePitch(ch.Note, ch.Octave);
  ch.PitchOffset = int16_t(ch.PitchOffset - ch.Param);
  int p = base + ch.PitchOffset;
  if (p < 0) {
    ch.PitchOffset = int16_t(-base);
    p = 0;
  }
  SetChannelPitch(c, int16_t(p));
}

// Without a note the glide goes on towards the target it already has.
void PortamentoStart(PlayerStatics& player, int c) {
  PlayerWorkArea& w = *player.Work;
  if (w.EventNote == 0) return;
  w.Channels[c].PortaTarget = uint16_t(NotePitch(w.EventNote, w.EventOctave));
  PortamentoStep(player, c);
}

void PortamentoStep(PlayerStatics& player, int c) {
  ChannelState& ch = player.Work->Channels[c];
  const int base = NotePitch(ch.Note, ch.Octave);
  const int target = ch.PortaTarget;
  int cur = base + ch.PitchOffset;
  if (cur > target)
    cur = std::max(cur - ch.PortaSpeed, target);
  else if (cur < target)
    cur = std::min(cur + ch.PortaSpeed, target);
  ch.PitchOffset = int16_t(cur - base);
  SetChannelPitch(c, int16_t(cur));
}

void VolumeSlideUp(PlayerStatics& player, int c) {
  ChannelState& ch = player.Work->Channels[c];
  ch.Volume = uint8_t(std::min(63, ch.Volume + ch.Param % 10));
  UpdateChannelLevels(player, c);
}

void VolumeSlideDown(PlayerStatics& player, int c) {
  ChannelState& ch = player.Work->Channels[c];
  ch.Volume = uint8_t(std::max(0, ch.Volume - ch.Param % 10));
  UpdateChannelLevels(player, c);
}

// Tens digit: the sub-effect; units digit: its argument. Tens digits 6..12 do nothing.
void ExtendedRowEffect(PlayerStatics& player, int c) {
  const uint8_t param = player.Work->Channels[c].Param;
  const int t = param / 10, u = param % 10;
  uint8_t& depth = player.DepthShadow;
  switch (t) {
    case 0:
      depth = uint8_t(u ? depth | kTremoloDepth : depth & ~kTremoloDepth);
      OplWrite(kRegDepth, depth);
      break;
    case 1:
      depth = uint8_t(u ? depth | kVibratoDepth : depth & ~kVibratoDepth);
      OplWrite(kRegDepth, depth);
      break;
    case 2:
    case 4:
      VolumeSlideUp(player, c);
      break;
    case 3:
    case 5:
      VolumeSlideDown(player, c);
      break;
    default:
      break;
  }
}

void ExtendedTickEffect(PlayerStatics& player, int c) {
  const int t = player.Work->Channels[c].Param / 10;
  if (t == 2) VolumeSlideUp(player, c);
  if (t == 3) VolumeSlideDown(player, c);
}

}  // namespace music
