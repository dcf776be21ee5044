// Module bytes read back into a song as the player reads them.
#include <algorithm>

#include "formats/module_source.h"

namespace formats {

namespace {

std::string LengthPrefixed(const music::ModuleView& view, uint16_t at, size_t capacity) {
  const size_t length = std::min<size_t>(view.Byte(at), capacity);
  std::string s;
  for (size_t i = 0; i < length; ++i) s += char(view.Byte(uint16_t(at + 1 + i)));
  return s;
}

// The instruments' names and registers; an instrument with anything in it is defined.
void ReadInstruments(const music::ModuleView& view, ModuleSong& song) {
  for (int i = 0; i < music::kInstrumentCount; ++i) {
    SourceInstrument& instrument = song.instruments[i];
    const uint16_t at = uint16_t(music::kInstrumentTableOffset + i * music::kInstrumentRecordSize);
    instrument.name = LengthPrefixed(view, at, kMaxInstrumentNameBytes);
    bool nonZero = !instrument.name.empty();
    for (int r = 0; r < music::kInstrumentRegisterCount; ++r) {
      instrument.registers[r] = view.Byte(uint16_t(at + music::kInstrumentNameSize + r));
      nonZero = nonZero || instrument.registers[r] != 0;
    }
    instrument.defined = nonZero;
  }
}

// The order list up to its last non-zero position or the song length, whichever
// is further; the length is kept where it differs from that count.
void ReadOrders(const music::ModuleView& view, ModuleSong& song) {
  const int songLength = view.Byte(music::kSongLengthOffset);
  int count = std::max(songLength, 1);
  for (int i = 0; i < music::kOrderListSize; ++i)
    if (view.Byte(uint16_t(music::kOrderListOffset + i))) count = std::max(count, i + 1);
  count = std::min(count, music::kOrderListSize);
  for (int i = 0; i < count; ++i) song.orders.push_back(view.Byte(uint16_t(music::kOrderListOffset + i)));
  if (songLength != count) song.songLength = songLength;
}

// The last pattern the source can hold, with a warning for each order past it.
int LastPattern(const music::ModuleView& view, const ModuleSong& song, std::vector<std::string>& warnings) {
  int lastPattern = view.Byte(music::kLastPatternOffset);
  if (lastPattern > kMaxPatternNumber) {
    warnings.push_back("LastPattern is 255; patterns 0 to 254 are written");
    lastPattern = kMaxPatternNumber;
  }
  for (uint8_t p : song.orders)
    if (p > lastPattern)
      warnings.push_back("the order list names pattern " + std::to_string(p) + ", past the last pattern " +
                         std::to_string(lastPattern));
  return lastPattern;
}

// Channel c of pattern p, from the track's first item at `pos`, as the player
// reads it: 64 rows of events and skips. An instrument an event names is defined.
void ReadTrack(const music::ModuleView& view, uint16_t pos, int p, int c, ModuleSong& song,
               std::vector<std::string>& warnings) {
  uint8_t skip = 0;
  for (int row = 0; row < music::kRowsPerPattern; ++row) {
    if (skip & music::kSkipRowsMask) {
      --skip;
      continue;
    }
    const uint8_t b0 = view.Byte(pos);
    if (b0 & music::kSkipItem) {
      if (b0 == music::kSkipItem)
        warnings.push_back("pattern " + std::to_string(p) + ", channel " + std::to_string(c) +
                           ": a skip byte of 80h (127 empty rows whose effect goes on) is written as empty rows");
      skip = uint8_t(b0 - 1);
      pos = uint16_t(pos + 1);
      continue;
    }
    const EventBytes event{b0, view.Byte(uint16_t(pos + 1)), view.Byte(uint16_t(pos + 2))};
    pos = uint16_t(pos + 3);
    song.patterns[p].cells[c][row] = event;
    const uint8_t n = music::DecodeEvent(event[0], event[1], event[2]).instrument;
    if (n >= 1 && n <= music::kInstrumentCount) song.instruments[n - 1].defined = true;
  }
}

}  // namespace

ModuleSong ReadModule(const uint8_t* data, size_t size, std::vector<std::string>& warnings) {
  const music::ModuleView view{data, uint16_t(std::min<size_t>(size, music::kMaxModuleSize))};
  ModuleSong song;
  song.title = LengthPrefixed(view, 0, kMaxTitleBytes);
  ReadInstruments(view, song);
  ReadOrders(view, song);
  const int lastPattern = LastPattern(view, song, warnings);

  std::vector<uint16_t> trackTable(music::kTrackNumberLimit, 0);
  WalkTracks(view, [&](uint16_t number, uint16_t start) {
    if (number < music::kTrackNumberLimit) trackTable[number] = start;
  });
  song.patterns.resize(lastPattern + 1);
  for (int p = 0; p <= lastPattern; ++p)
    for (int c = 0; c < music::kChannelCount; ++c) {
      const uint16_t t = view.Word(uint16_t(music::kPatternTableOffset + music::kPatternTableEntrySize * p + 2 * c));
      ReadTrack(view, t < music::kTrackNumberLimit ? trackTable[t] : 0, p, c, song, warnings);
    }
  return song;
}

}  // namespace formats
