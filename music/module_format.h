// The .AMD module layout and its packed track items, shared by the player and the module tools.
//
//   0     48 bytes        title (not read by the player)
//   48    26 x 34 bytes   instruments 1..26: 23 bytes name, 11 register bytes
//   932   1               SongLength
//   933   1               LastPattern
//   934   128             OrderList
//   1062  10              not read
//   1072  18 x (LastPattern + 1)   per pattern, nine 16-bit track numbers
//   then  2               TrackCount, followed by TrackCount x (16-bit number, packed rows)
//
// A packed row item is a skip byte (bit 7 set, the low bits count empty rows) or an event
// of three bytes: parameter; effect (bits 0-3) and instrument bits 0-3 (bits 4-7);
// instrument bit 4 (bit 0), octave (bits 1-3) and note (bits 4-7).
#pragma once

#include <array>
#include <cstdint>

namespace music {

constexpr uint16_t kTitleSize = 48;
constexpr uint16_t kInstrumentTableOffset = 48;
constexpr uint16_t kInstrumentRecordSize = 34;
constexpr uint16_t kInstrumentNameSize = 23;
constexpr int kInstrumentCount = 26;
constexpr int kInstrumentRegisterCount = 11;
constexpr uint16_t kSongLengthOffset = 932;
constexpr uint16_t kLastPatternOffset = 933;
constexpr uint16_t kOrderListOffset = 934;
constexpr int kOrderListSize = 128;
constexpr uint16_t kPatternTableOffset = 1072;
constexpr uint16_t kPatternTableEntrySize = 18;
constexpr int kChannelCount = 9;
constexpr int kRowsPerPattern = 64;
constexpr int kTrackNumberLimit = 576;  // track numbers 0..575
constexpr uint32_t kMaxModuleSize = 65535;

constexpr uint8_t kSkipItem = 0x80;
constexpr uint8_t kSkipRowsMask = 0x7F;

// Module index of the first register byte of instrument `n` (any 0..31: numbers past 26
// reach into the song header, as the player reads them).
constexpr uint16_t InstrumentRegisterOffset(uint8_t n) {
  return uint16_t(kInstrumentTableOffset + (n - 1) * kInstrumentRecordSize + kInstrumentNameSize);
}

struct TrackEvent {
  uint8_t note = 0;  // 0 none, 1..12 C..B (13..15 fit the field)
  uint8_t octave = 0;
  uint8_t instrument = 0;  // 0 none
  uint8_t effect = 0;
  uint8_t param = 0;  // 0..127
};

constexpr TrackEvent DecodeEvent(uint8_t b0, uint8_t b1, uint8_t b2) {
  return TrackEvent{uint8_t(b2 >> 4), uint8_t((b2 >> 1) & 7), uint8_t((b1 >> 4) | (b2 & 1) << 4), uint8_t(b1 & 0x0F),
                    b0};
}

constexpr std::array<uint8_t, 3> EncodeEvent(const TrackEvent& e) {
  return {uint8_t(e.param & 0x7F), uint8_t((e.effect & 0x0F) | (e.instrument & 0x0F) << 4),
          uint8_t((e.instrument >> 4 & 1) | (e.octave & 7) << 1 | (e.note & 0x0F) << 4)};
}

// A view of a module buffer in which every read is bounded: bytes past the end read as 0.
// Indices are 16-bit and wrap, as the player's positions do.
struct ModuleView {
  const uint8_t* data = nullptr;
  uint16_t size = 0;

  uint8_t Byte(uint16_t index) const { return index < size ? data[index] : 0; }
  uint16_t Word(uint16_t index) const { return uint16_t(Byte(index) | Byte(uint16_t(index + 1)) << 8); }
};

// Where the track list starts: LastPattern + 1 patterns of the pattern table, counted
// modulo 256 as the player counts them.
constexpr uint16_t TrackCountOffset(uint8_t lastPattern) {
  return uint16_t(kPatternTableOffset + kPatternTableEntrySize * uint8_t(lastPattern + 1));
}

// Walks the track list as the player does at start: for each of TrackCount tracks,
// found(number, index of its first item). A track ends with the item that brings its
// rows to 64 or more. A skip byte of exactly 80h adds no row; so that a module made of
// such bytes cannot keep the walk going for ages, it stops after 2^22 items, more than
// the 65535 x 64 that any other module can hold.
template <typename Found>
void WalkTracks(const ModuleView& module, Found&& found) {
  uint16_t pos = TrackCountOffset(module.Byte(kLastPatternOffset));
  const uint16_t count = module.Word(pos);
  pos = uint16_t(pos + 2);
  uint32_t itemsLeft = 1u << 22;
  for (uint32_t track = 0; track < count; ++track) {
    const uint16_t number = module.Word(pos);
    pos = uint16_t(pos + 2);
    found(number, pos);
    int rows = 0;
    while (rows < kRowsPerPattern) {
      if (itemsLeft-- == 0) return;
      const uint8_t b0 = module.Byte(pos);
      if (b0 & kSkipItem) {
        rows += b0 & kSkipRowsMask;
        pos = uint16_t(pos + 1);
      } else {
        rows += 1;
        pos = uint16_t(pos + 3);
      }
    }
  }
}

}  // namespace music
