// Small modules built in memory for the player tests, byte by byte as given (also
// outside the format), and a recorder of the chip's register writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "music/module_format.h"
#include "music/module_player.h"
#include "platform/headless/headless_host.h"

namespace tests {

using Track = std::vector<uint8_t>;

inline Track Ev(uint8_t note, uint8_t octave, uint8_t instrument, uint8_t effect = 0, uint8_t param = 0) {
  const auto b = music::EncodeEvent(music::TrackEvent{note, octave, instrument, effect, param});
  return Track(b.begin(), b.end());
}
inline Track Skip(uint8_t rows) { return Track{uint8_t(music::kSkipItem | rows)}; }
inline Track operator+(Track a, const Track& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct TestModule {
  uint8_t songLength = 1;
  std::vector<uint8_t> orders = {0};
  std::map<int, std::array<uint8_t, music::kInstrumentRegisterCount>> instruments;
  std::vector<std::array<uint16_t, music::kChannelCount>> patterns = {{0, 0, 0, 0, 0, 0, 0, 0, 0}};
  std::vector<std::pair<uint16_t, Track>> tracks;  // number, items
  int trackCount = -1;                             // -1: tracks.size()

  // The bytes; `starts` receives the module index of each track's first item.
  std::vector<uint8_t> Bytes(std::vector<uint16_t>* starts = nullptr) const {
    std::vector<uint8_t> m(music::kPatternTableOffset, 0);
    for (const auto& [n, r] : instruments)
      for (int i = 0; i < music::kInstrumentRegisterCount; ++i)
        m[music::InstrumentRegisterOffset(uint8_t(n)) + i] = r[i];
    m[music::kSongLengthOffset] = songLength;
    m[music::kLastPatternOffset] = uint8_t(patterns.size() - 1);
    for (size_t i = 0; i < orders.size(); ++i) m[music::kOrderListOffset + i] = orders[i];
    auto word = [&m](uint16_t v) {
      m.push_back(uint8_t(v & 0xFF));
      m.push_back(uint8_t(v >> 8));
    };
    for (const auto& p : patterns)
      for (uint16_t t : p) word(t);
    word(uint16_t(trackCount < 0 ? tracks.size() : trackCount));
    for (const auto& [n, items] : tracks) {
      word(n);
      if (starts) starts->push_back(uint16_t(m.size()));
      m.insert(m.end(), items.begin(), items.end());
    }
    return m;
  }
};

inline TestModule WithTracks(std::vector<std::pair<uint16_t, Track>> tracks) {
  TestModule m;
  m.tracks = std::move(tracks);
  return m;
}

// Nine channels playing tracks 0..8 of a one-pattern song; a channel without items is empty.
inline TestModule OnePattern(const std::map<int, Track>& channels, std::map<int, std::array<uint8_t, 11>> instruments) {
  TestModule m;
  m.instruments = std::move(instruments);
  m.patterns = {{0, 1, 2, 3, 4, 5, 6, 7, 8}};
  for (uint16_t c = 0; c < music::kChannelCount; ++c) {
    auto it = channels.find(c);
    m.tracks.push_back({c, it == channels.end() ? Skip(64) : it->second});
  }
  return m;
}

// Every register write the chip receives, as "RR=VV" pairs in hex, space separated.
class WriteLog {
 public:
  explicit WriteLog(platform::Machine& machine) {
    machine.set_opl_write_observer([this](uint8_t reg, uint8_t value) { Record(reg, value); });
  }
  std::string Take() {
    std::string s = std::move(log_);
    log_.clear();
    if (!s.empty()) s.pop_back();
    return s;
  }

 private:
  void Record(uint8_t reg, uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X=%02X ", reg, value);
    log_ += text;
  }
  std::string log_;
};

// Packed fields are read through copies (int(work.TrackPos[c])): a reference to one
// would be misaligned.
//
// A fresh machine and fresh player statics, and helpers to run a module on them.
class PlayerFixture {
 public:
  void Start(const TestModule& m, music::PlayerMode mode = music::ExternalTick) { Start(m.Bytes(), mode); }
  void Start(std::vector<uint8_t> bytes, music::PlayerMode mode = music::ExternalTick) {
    module = std::move(bytes);
    music::StartPlayer(player, mode, module.data(), uint16_t(module.size()), &work);
    log.Take();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) music::PlayerTick(player);
  }
  // Runs up to and including the row tick of row `row` (the first row is played on tick 6).
  void ToRow(int row, int speed = 6) { Ticks(6 + row * speed); }

  platform::HeadlessPc pc;
  WriteLog log{pc.machine};
  music::PlayerStatics player;
  std::vector<uint8_t> module;
  music::PlayerWorkArea work{};
};

}  // namespace tests
