// Module source text: compiling, packing, errors, and the way back from module bytes.
#include "formats/module_source.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// A failed parse or build is reported but does not stop the helper, so the caller still gets a
// vector back, possibly empty or partial. With no `warnings` pointer, warnings go into a local
// vector and are dropped.
std::vector<uint8_t> Compile(const std::string& text, std::vector<std::string>* warnings = nullptr) {
  ModuleSong song;
  std::string error;
  std::vector<std::string> ignored;
  EXPECT_TRUE(ParseModuleSource(text, "song.amds", song, error, warnings ? *warnings : ignored)) << error;
  std::vector<uint8_t> module;
  EXPECT_TRUE(BuildModule(song, module, error)) << error;
  return module;
}

// Reads the bytes back and writes them as source, dropping the reader's warnings. A test that
// cares about those has to call ReadModule itself.
std::string Dump(const std::vector<uint8_t>& module) {
  std::vector<std::string> warnings;
  return WriteModuleSource(ReadModule(module.data(), module.size(), warnings));
}

// The raw string hands backslashes and tabs to the parser untouched. Four orders stand against an
// explicit length of 3, pattern 1 is ordered but never defined, and pattern 3 has no rows.
constexpr const char* kSong = R"(; every feature once
title "Quote \" back\\slash \x01 and ; semicolon"
instrument 3 "Lead; name"  21 3F F0 F5 00 | 21 00 F0 F5 00 | 06
instrument 1 ""            01 02 03 04 05   06 07 08 09 0A   0B
instrument 26 "Last"       FF FF FF FF FF | FF FF FF FF FF | FF
order 2 0 1
order 0
length 3

pattern 2
00 C-4 03 7 004 | C#0 01 . ... | D#7 26 F 127 | $7F00E0 | ... .. 0 ... |
05 b-3 3 0 47 | --- 00 4 000
63 ... .. . ... | ... .. . ... | ... .. . ... | ... .. . ... | ... .. . ... | ... .. . ... | ... .. . ... | ... .. . ... | G-2 01 9 099 |

pattern 0
17 A#4 01 8 5 |	F-1 .. 8 ...	|

pattern 3
)";

// Comparing bytes with bytes shows that the dump loses nothing, and comparing the second dump with
// the first shows that the written form is stable. The original text is not compared, since
// spacing, case and short rows are normalised.
TEST(ModuleSourceTest, DumpCompilesBackToTheSameBytes) {
  const std::vector<uint8_t> module = Compile(kSong);
  const std::string text = Dump(module);
  const std::vector<uint8_t> again = Compile(text);
  EXPECT_EQ(again, module) << text;
  EXPECT_EQ(Dump(again), text);
  // Only notes 1 to 12 have names, so this event can survive the round trip only as raw bytes.
  EXPECT_NE(text.find("$7F00E0"), std::string::npos) << "note 14 is written raw";
  // This is the `... .. 0 ...` cell of pattern 2. Giving an effect, even 0, makes it an event of
  // three zero bytes, which differs from an empty row.
  EXPECT_NE(text.find("--- .. 0 000"), std::string::npos) << "an event with nothing in it";
  EXPECT_EQ(text.find("pattern 1"), std::string::npos) << "an empty pattern below the last is left out";
  // LastPattern is 3 because of this pattern. Leaving it out would lower that byte and break the
  // round trip.
  EXPECT_NE(text.find("\npattern 3\n"), std::string::npos) << "the empty last pattern is written";
}

TEST(ModuleSourceTest, LayoutAndSharedTracks) {
  const std::vector<uint8_t> module = Compile(R"(
title "T"
instrument 2 "Ab" 10 11 12 13 14 15 16 17 18 19 1A
order 1 0
pattern 0
00 C-4 02 . ... |
63 D-4 02 3 95 |
pattern 1
00 C-4 02 . ... |
63 D-4 02 3 95 |
)");
  // The offsets below add up as 48 title bytes, then 26 instruments of 34 bytes, which ends at 48
  // + 884 = 932.
  std::vector<uint8_t> expected(1072, 0);
  expected[0] = 1, expected[1] = 'T';
  // Instrument numbers start at 1, so instrument 2 is the second record. Each record is a length
  // byte, 22 name bytes and 11 registers, which puts the registers at offset 23.
  const size_t instrument2 = 48 + 34;
  expected[instrument2] = 2, expected[instrument2 + 1] = 'A', expected[instrument2 + 2] = 'b';
  for (int i = 0; i < 11; ++i) expected[instrument2 + 23 + i] = uint8_t(0x10 + i);
  // The source has no `length` line, so the count of orders is used.
  expected[932] = 2;  // SongLength
  expected[933] = 1;  // LastPattern
  expected[934] = 1, expected[935] = 0;
  // Each pattern is nine two-byte track numbers, low byte first. Tracks are numbered in order of
  // first use, and pattern 1 reuses both tracks of pattern 0.
  for (int p = 0; p < 2; ++p) {  // both patterns: track 0 on channel 0, the empty track 1 elsewhere
    expected.insert(expected.end(), {0, 0});
    for (int c = 1; c < 9; ++c) expected.insert(expected.end(), {1, 0});
  }
  expected.insert(expected.end(), {2, 0});                                               // TrackCount
  // A track starts with its own number, then its items. An event is the parameter, then instrument
  // low bits and effect, then note, octave and the instrument's fifth bit: D-4 is note 3, octave
  // 4, so 3 << 4 | 4 << 1 = 38h. One event, 62 skipped rows and one event make 64.
  expected.insert(expected.end(), {0, 0, 0x00, 0x20, 0x18, 0x80 | 62, 95, 0x23, 0x38});  // C-4 02, skip, D-4 02 3 95
  expected.insert(expected.end(), {1, 0, 0x80 | 64});
  EXPECT_EQ(module, expected);
}

TEST(ModuleSourceTest, Errors) {
  const std::string head = "instrument 1 \"I\" 00 00 00 00 00 00 00 00 00 00 00\norder 0\npattern 0\n";
  // `expected` need only occur somewhere in the error. Problems of the song as a whole, such as a
  // missing order, carry the file name without a line number.
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {"tempo 5\n", "song.amds:1: unknown statement 'tempo'"},
      {head + "00 H-4 01 . ... |\n", "song.amds:4: channel 0: 'H-4' is not a note"},
      {head + "00 C-8 01 . ... |\n", "song.amds:4: channel 0: 'C-8' is not a note"},
      {head + "00 ... .. . ... | E#4 01 . ... |\n", "song.amds:4: channel 1: 'E#4' is not a note"},
      {head + "\n00 C-4 02 . ... |\n", "song.amds:5: instrument 2 is not defined"},
      {head + "00 C-4 27 . ... |\n", "song.amds:4: channel 0: the instrument must be a number from 1 to 26"},
      {head + "00 C-4 01 . 12 |\n", "song.amds:4: channel 0: a parameter needs an effect"},
      {head + "00 C-4 01 G 12 |\n", "song.amds:4: channel 0: the effect is one hex digit"},
      {head + "00 C-4 01 1 128 |\n", "song.amds:4: channel 0: the parameter must be a number from 0 to 127"},
      {head + "00 C-4 01 1 |\n", "song.amds:4: channel 0: a cell has 4 fields"},
      {head + "00 $800000 |\n", "song.amds:4: channel 0: the first raw byte is the parameter"},
      {head + "00 $12345 |\n", "song.amds:4: channel 0: raw event bytes are '$' and six hex digits"},
      {head + "05 C-4 01 . ... |\n05 C-4 01 . ... |\n", "song.amds:5: row 5 comes after row 5"},
      {head + "64 C-4 01 . ... |\n", "song.amds:4: the row number must be a number from 0 to 63"},
      {head + "00 ||||||||||\n", "song.amds:4: a row has at most 9 cells, this one has 10"},
      {"00 C-4 01 . ... |\n", "song.amds:1: a row line before the first 'pattern'"},
      {"instrument 1 \"I\" 00 00\n", "song.amds:1: an instrument has 11 register bytes, this one has 2"},
      {"instrument 1 \"I\" 00 00 00 00 00 00 00 00 00 00 00 00\n", "this one has more"},
      {"instrument 1 \"I\" 0 00 00 00 00 00 00 00 00 00 00\n", "register bytes are two hex digits, not '0'"},
      {"instrument 0 \"I\"\n", "song.amds:1: the instrument number must be a number from 1 to 26"},
      {"instrument 1 I\n", "song.amds:1: expected a name in double quotes"},
      {"instrument 1 \"I\n", "song.amds:1: the name has no closing quote"},
      {"instrument 1 \"12345678901234567890123\"\n", "the name has 23 bytes, at most 22 fit"},
      {head + "instrument 1 \"I\" 00 00 00 00 00 00 00 00 00 00 00\n",
       "song.amds:4: instrument 1 is already defined on line 1"},
      {"title \"x\\q\"\n", "song.amds:1: unknown escape \\q"},
      {head + "pattern 0\n", "song.amds:4: pattern 0 is already defined on line 3"},
      {head + "pattern 255\n", "song.amds:4: the pattern number must be a number from 0 to 254"},
      {head + "order 3\n", "song.amds:4: order position 1 names pattern 3, past the last pattern 0"},
      {"pattern 0\n", "song.amds: the song has no 'order' statement"},
      {"order 0\n", "song.amds: the song has no pattern"},
      {head + "length 5 6\n", "song.amds:4: unexpected '6' at the end of the line"},
  };
  for (const Case& c : cases) {
    ModuleSong song;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ParseModuleSource(c.text, "song.amds", song, error, warnings)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\ngave: " << error;
  }
}

// Channel 1 also has a note without an instrument, but its effect 8 keeps it from being warned
// about, so exactly one warning is expected.
TEST(ModuleSourceTest, WarnsAboutNotesThatAreNotStruck) {
  std::vector<std::string> warnings;
  Compile("order 0\npattern 0\n00 C-4 .. . ... | C-4 .. 8 010 |\n", &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "song.amds:3: channel 0: a note without an instrument is not heard");
}

TEST(ModuleSourceTest, TooBigForTheFormat) {
  // Every channel of every pattern a different full track.
  auto song = [](int patterns) {
    static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    std::string text = "instrument 1 \"I\" 00 00 00 00 00 00 00 00 00 00 00\norder 0\n";
    for (int p = 0; p < patterns; ++p) {
      text += "pattern " + std::to_string(p) + "\n";
      for (int row = 0; row < 64; ++row) {
        text += std::to_string(row);
        for (int c = 0; c < 9; ++c) {
          // k differs for each channel of each pattern, and note, octave and parameter together
          // spell it out. For k = 100 the cell is E-0 with parameter 1, so no two tracks can be
          // merged.
          const int k = p * 9 + c;
          text +=
              std::string(" ") + names[k % 12] + std::to_string(k / 12 % 8) + " 01 1 " + std::to_string(k / 96) + " |";
        }
        text += "\n";
      }
    }
    return text;
  };
  // A full track takes 2 + 64 * 3 = 194 bytes. 37 patterns give 1072 + 37 * 18 + 2 + 333 * 194 =
  // 66342, while 36 would still fit. 65 patterns break both limits, and the track count is the one
  // reported.
  struct Case {
    int patterns;
    const char* expected;
  } cases[] = {{37, "the module would take 66342 bytes, at most 65535 fit"},
               {65, "the song has 585 different tracks, at most 576 fit"}};
  for (const Case& c : cases) {
    ModuleSong parsed;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ParseModuleSource(song(c.patterns), "big.amds", parsed, error, warnings)) << error;
    std::vector<uint8_t> module;
    EXPECT_FALSE(BuildModule(parsed, module, error)) << c.patterns;
    EXPECT_EQ(error, c.expected);
  }
}

TEST(ModuleSourceTest, ForeignModulesAreDumpedAsThePlayerReadsThem) {
  // One pattern whose only track holds a note 13, an instrument 27, an octave without a
  // note, and then a skip of 80h; a second track number the pattern table never names.
  std::vector<uint8_t> module(1072, 0);
  module[932] = 1;
  // All nine channels name track 5, which shows that a track is found by its stored number and not
  // by its position.
  const std::vector<uint8_t> tail = {5, 0, 5, 0,    5,    0, 5,    0,    5, 0,    5,    0,
                                     5, 0, 5, 0,    5,    0,  // pattern 0
                                     1, 0,                    // TrackCount
                                     5, 0, 0, 0x00, 0xD0, 1, 0xB1, 0x01, 2, 0x00, 0x06, 0x80};
  module.insert(module.end(), tail.begin(), tail.end());
  std::vector<std::string> warnings;
  const ModuleSong song = ReadModule(module.data(), module.size(), warnings);
  const std::string text = WriteModuleSource(song);
  // The raw form lists the bytes as stored, parameter first. D0h holds note 13. In the next one,
  // Bh plus the fifth bit from 01h gives 11 + 16 = 27, and the last has octave 3 with note 0.
  EXPECT_NE(text.find("00 $0000D0      |"), std::string::npos) << text;
  EXPECT_NE(text.find("01 $01B101      |"), std::string::npos) << text;
  EXPECT_NE(text.find("02 $020006      |"), std::string::npos) << text;
  ASSERT_EQ(warnings.size(), 9u);
  EXPECT_NE(warnings[0].find("skip byte of 80h"), std::string::npos);
  const std::vector<uint8_t> recompiled = Compile(text);
  std::vector<std::string> none;
  // Cells are compared instead of bytes, because packing renumbers the tracks and writes its own
  // skips. An empty `none` shows that the rewritten module no longer holds anything the reader
  // warns about.
  const ModuleSong again = ReadModule(recompiled.data(), recompiled.size(), none);
  EXPECT_EQ(again.patterns[0].cells[0], song.patterns[0].cells[0]);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace formats
