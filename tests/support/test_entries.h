// Archive entries the tests make: text as bytes, a font unlike the standard one, and
// modules that tell which of them plays, with the log that tells it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/module_source.h"
#include "platform/headless/headless_host.h"

namespace tests {

inline std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A font whose glyph c is 16 bytes of c, nothing like the standard one.
inline std::vector<uint8_t> TestFont(size_t size = 4096) {
  std::vector<uint8_t> font(size);
  for (size_t i = 0; i < size; ++i) font[i] = uint8_t(i / 16);
  return font;
}

// A module that strikes one note of instrument 1 at its first row; the instrument's
// first register byte, written to register 20h, tells the modules apart.
inline std::vector<uint8_t> MarkedModule(uint8_t marker) {
  char line[96];
  std::snprintf(line, sizeof line, "instrument 1 \"Mark\" %02X 10 F5 77 00 | 01 00 F5 77 00 | 0A\n", marker);
  const std::string source = std::string(line) + "order 0\npattern 0\n00 C-4 01 . ... |\n";
  formats::ModuleSong song;
  std::string error;
  std::vector<std::string> warnings;
  std::vector<uint8_t> module;
  EXPECT_TRUE(formats::ParseModuleSource(source, "marked", song, error, warnings)) << error;
  EXPECT_TRUE(formats::BuildModule(song, module, error)) << error;
  return module;
}

// The marked notes that `pc`'s chip strikes, from its register writes: in `marks`
// '1' for the module marked kFirstMark, '2' and '3' for the next two marks; in `struck`
// each mark with the time it came, in ms; and the count of all writes.
constexpr uint8_t kFirstMark = 0x21;
struct NoteLog {
  void Listen(platform::HeadlessPc& on) {
    pc = &on;
    on.machine.set_opl_write_observer([this](uint8_t reg, uint8_t value) { Observe(reg, value); });
  }
  void Observe(uint8_t reg, uint8_t value) {
    ++writes;
    if (reg != 0x20 || value < kFirstMark || value >= kFirstMark + 3) return;
    marks += char('1' + value - kFirstMark);
    struck.push_back({value, double(pc->host.NowNs()) / 1e6});
  }
  std::string marks;
  std::vector<std::pair<uint8_t, double>> struck;
  uint64_t writes = 0;
  platform::HeadlessPc* pc = nullptr;
};

}  // namespace tests
