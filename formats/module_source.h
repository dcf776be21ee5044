// The text source of a module (see tools/amd-compile/FORMAT.md): parsing it
// (module_source_parser.cpp), packing it into module bytes (module_packer.cpp),
// reading module bytes back into it (module_reader.cpp) and writing it out as
// text (module_source_writer.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/module_format.h"

namespace formats {

// What the source can say: a title and instrument names that fit their
// length-prefixed fields, patterns 0 to 254 (LastPattern 255 would mean 256).
inline constexpr size_t kMaxTitleBytes = music::kTitleSize - 1;
inline constexpr size_t kMaxInstrumentNameBytes = music::kInstrumentNameSize - 1;
inline constexpr int kMaxPatternNumber = 254;
inline constexpr const char* kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

struct SourceInstrument {
  bool defined = false;
  std::string name;  // at most 22 bytes
  std::array<uint8_t, music::kInstrumentRegisterCount> registers{};
};

using EventBytes = std::array<uint8_t, 3>;

struct SourcePattern {
  // [channel][row]: the event of that row, or none for an empty row.
  std::array<std::array<std::optional<EventBytes>, music::kRowsPerPattern>, music::kChannelCount> cells;
};

struct ModuleSong {
  std::string title;  // at most 47 bytes
  std::array<SourceInstrument, music::kInstrumentCount> instruments;
  std::vector<uint8_t> orders;          // 1..128 pattern numbers
  int songLength = -1;                  // -1: as many as there are orders
  std::vector<SourcePattern> patterns;  // patterns 0 .. LastPattern
};

// Parses source text into `song`. False with `error` set ("NAME:LINE: problem") at the
// first error; `warnings` collects lines that compile but are likely mistakes.
bool ParseModuleSource(std::string_view text, const std::string& name, ModuleSong& song, std::string& error,
                       std::vector<std::string>& warnings);

// The module's bytes: identical tracks are stored once, runs of empty rows as skip items.
// False with `error` set when the song does not fit the format.
bool BuildModule(const ModuleSong& song, std::vector<uint8_t>& module, std::string& error);

// The song as the player reads it from `data` (reads past the end are 0). `warnings`
// names what the source cannot say the same way.
ModuleSong ReadModule(const uint8_t* data, size_t size, std::vector<std::string>& warnings);

// The song as source text.
std::string WriteModuleSource(const ModuleSong& song);

}  // namespace formats
