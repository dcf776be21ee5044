// A song packed into module bytes: identical tracks once, empty rows as skips.
#include <algorithm>
#include <map>

#include "formats/module_source.h"

namespace formats {

namespace {

// Turns a song in memory into the module's bytes. BuildModule fills a zeroed, fixed-size header by
// offset, then appends the pattern table, the track count and the tracks, in that order. PackTrack
// reduces one channel of one pattern to bytes, and those bytes decide whether two tracks are the
// same. The work is done in a local buffer, so the caller's module changes only on success.
std::vector<uint8_t> PackTrack(const std::array<std::optional<EventBytes>, music::kRowsPerPattern>& rows) {
  std::vector<uint8_t> out;
  int empty = 0;
  for (const auto& cell : rows) {
    if (!cell) {
      ++empty;
      continue;
    }
    // The skip has to go out before the event to keep the rows in order: three empty rows, then an
    // event, give kSkipItem | 3 and the event's 3 bytes.
    if (empty) out.push_back(uint8_t(music::kSkipItem | empty));
    empty = 0;
    out.insert(out.end(), cell->begin(), cell->end());
  }
  if (empty) out.push_back(uint8_t(music::kSkipItem | empty));
  return out;
}

// Overwrites bytes in place and never grows the buffer, so the length byte and the text must fit
// their field; BuildModule cuts the string first.
void PutString(std::vector<uint8_t>& bytes, size_t at, const std::string& s) {
  bytes[at] = uint8_t(s.size());
  std::copy(s.begin(), s.end(), bytes.begin() + long(at) + 1);
}

void PutWord(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value & 0xFF));
  bytes.push_back(uint8_t(value >> 8));
}

}  // namespace

bool BuildModule(const ModuleSong& song, std::vector<uint8_t>& module, std::string& error) {
  if (song.orders.empty() || song.patterns.empty() || song.patterns.size() > kMaxPatternNumber + 1u ||
      song.orders.size() > music::kOrderListSize) {
    error = "a song needs 1 to 128 order positions and 1 to 255 patterns";
    return false;
  }
  std::vector<uint8_t> bytes(music::kPatternTableOffset, 0);
  PutString(bytes, 0, song.title.substr(0, kMaxTitleBytes));
  for (int i = 0; i < music::kInstrumentCount; ++i) {
    const SourceInstrument& instrument = song.instruments[i];
    if (!instrument.defined) continue;
    const uint16_t at = uint16_t(music::kInstrumentTableOffset + i * music::kInstrumentRecordSize);
    PutString(bytes, at, instrument.name.substr(0, kMaxInstrumentNameBytes));
    std::copy(instrument.registers.begin(), instrument.registers.end(),
              bytes.begin() + at + music::kInstrumentNameSize);
  }
  bytes[music::kSongLengthOffset] = uint8_t(song.songLength < 0 ? song.orders.size() : song.songLength);
  // The last pattern's number, not the count: 3 patterns store 2.
  bytes[music::kLastPatternOffset] = uint8_t(song.patterns.size() - 1);
  std::copy(song.orders.begin(), song.orders.end(), bytes.begin() + music::kOrderListOffset);

  std::map<std::vector<uint8_t>, uint16_t> numbers;
  // Points at the map's own keys, which stay where they are as a std::map grows.
  std::vector<const std::vector<uint8_t>*> tracks;  // by number
  for (const SourcePattern& pattern : song.patterns) {
    for (int c = 0; c < music::kChannelCount; ++c) {
      // A track seen before keeps its number; a new one takes the next. At most 255 x 9 = 2295
      // numbers arise, so uint16_t holds them until the limit is checked below.
      auto [it, added] = numbers.emplace(PackTrack(pattern.cells[c]), uint16_t(tracks.size()));
      if (added) tracks.push_back(&it->first);
      PutWord(bytes, it->second);
    }
  }
  if (tracks.size() > size_t(music::kTrackNumberLimit)) {
    error = "the song has " + std::to_string(tracks.size()) + " different tracks, at most 576 fit";
    return false;
  }
  PutWord(bytes, uint16_t(tracks.size()));
  for (size_t t = 0; t < tracks.size(); ++t) {
    PutWord(bytes, uint16_t(t));
    bytes.insert(bytes.end(), tracks[t]->begin(), tracks[t]->end());
  }
  if (bytes.size() > music::kMaxModuleSize) {
    error = "the module would take " + std::to_string(bytes.size()) + " bytes, at most 65535 fit";
    return false;
  }
  module = std::move(bytes);
  return true;
}

}  // namespace formats
