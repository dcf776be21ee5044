// The viewer: the extension split, the scroll clamp, the main loop's keys on a
// small archive, the loaders' failure messages, the font switch and the music keys.
#include "app/viewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/keyboard_handler.h"
#include "app/music_panel.h"
#include "app/program.h"
#include "formats/module_source.h"
#include "music/module_player.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/ports.h"
#include "tests/support/intro_layout.h"
#include "tests/support/test_archive.h"
#include "tests/support/test_entries.h"

namespace app {
namespace {

using tests::Bytes;
using tests::MarkedModule;
using tests::NoteLog;
using tests::TestFont;

// Each case gives an entry's file name and the three parts it must split into. The directory runs
// through the last backslash or colon, so the dot in "DIR.X\FILE" starts no extension. The rest
// splits at its first dot: the base name keeps up to 8 characters, the extension up to 4 with its
// dot, so "A.B.ASC" gives "A" and ".B.A". Letter case is kept.
TEST(SplitEntryName, Cases) {
  struct Case {
    const char* name;
    const char* directory;
    const char* baseName;
    const char* extension;
  } cases[] = {
      {"MAIN.AL", "", "MAIN", ".AL"},
      {"PIC.ans", "", "PIC", ".ans"},
      {"X.ANSI", "", "X", ".ANS"},
      {"VERYLONGNAME.ASC", "", "VERYLONG", ".ASC"},
      {"NOTES.AMC", "", "NOTES", ".AMC"},
      {"NODOT", "", "NODOT", ""},
      {"NINECHARS", "", "NINECHAR", ""},
      {"A.B.ASC", "", "A", ".B.A"},
      {".AL", "", "", ".AL"},
      {"C:\\ART\\PIC.ANS", "C:\\ART\\", "PIC", ".ANS"},
      {"D:SONG.AMD", "D:", "SONG", ".AMD"},
      {"DIR.X\\FILE", "DIR.X\\", "FILE", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const EntryName parts = SplitEntryName(c.name);
    EXPECT_EQ(parts.directory, c.directory) << c.name;
    EXPECT_EQ(parts.baseName, c.baseName) << c.name;
    EXPECT_EQ(parts.extension, c.extension) << c.name;
  }
}

TEST(ScrollForKeys, Cases) {
  struct Case {
    const char* name;
    std::vector<uint8_t> held;
    int32_t scrollY, lastUsedRow, expected;
  } cases[] = {
      {"no key", {}, -40, 124, -40},
      {"Down", {platform::kKeyDown}, -25, 124, -26},
      {"Up", {platform::kKeyUp}, -40, 124, -39},
      {"Up at the top", {platform::kKeyUp}, -25, 124, -25},
      {"PgUp at the top", {platform::kKeyPgUp}, -25, 124, -25},
      {"PgUp near the top", {platform::kKeyPgUp}, -30, 124, -25},
      {"PgDn", {platform::kKeyPgDn}, -25, 124, -50},
      {"Down at the bottom", {platform::kKeyDown}, -100, 124, -100},
      {"PgDn near the bottom", {platform::kKeyPgDn}, -90, 124, -100},
      {"End", {platform::kKeyEnd}, -25, 124, -100},
      {"Home", {platform::kKeyHome}, -100, 124, -25},
      {"Up and Down cancel", {platform::kKeyUp, platform::kKeyDown}, -40, 124, -40},
      {"Home then End: End wins", {platform::kKeyHome, platform::kKeyEnd}, -40, 124, -100},
      {"Home after PgDn", {platform::kKeyPgDn, platform::kKeyHome}, -40, 124, -25},
      {"one screen: Down", {platform::kKeyDown}, -25, 49, -25},
      {"one screen: End", {platform::kKeyEnd}, -25, 49, -25},
      {"one screen: PgDn", {platform::kKeyPgDn}, -25, 30, -25},
      {"the last row a view shows", {platform::kKeyEnd}, -25, 174, -150},
      {"past the last row a view shows", {platform::kKeyEnd}, -25, 224, -150},
      {"PgDn past it", {platform::kKeyPgDn}, -140, 200, -150},
  };
  for (const Case& c : cases) {
    textscreen::KeyStateTable keys{};
    for (uint8_t key : c.held) keys[key] = 1;
    EXPECT_EQ(ScrollForKeys(keys, c.scrollY, c.lastUsedRow), c.expected) << c.name;
  }
}

// A folder or ZIP pack's item area reaches canvas row 2024.
TEST(ScrollForKeys, TallItemsScrollToTheLastRowTheyShow) {
  textscreen::KeyStateTable keys{};
  keys[platform::kKeyEnd] = 1;
  EXPECT_EQ(ScrollForKeys(keys, -25, 1500, 2024), 24 - 1500);
  EXPECT_EQ(ScrollForKeys(keys, -25, 2049, 2024), 24 - 2024);
  EXPECT_EQ(ScrollForKeys(keys, -25, 2049), -150) << "a pack of our own stops at row 174";
}

// Lines "Line 0" to "Line n-1", each ended by carriage return and line feed.
std::vector<uint8_t> Lines(int n) {
  // The line break after the last line adds no used row: 100 lines from row 25 end at row 124,
  // which is why End stops at -100 in the tests below.
  std::string text;
  for (int i = 0; i < n; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return Bytes(text);
}

// Each module carries its own mark, so the note log can tell which one was started; they appear
// there as the digits 1, 2 and 3.
constexpr uint8_t kKorvaleMark = 0x21, kFirstTimeMark = 0x22, kDnbMark = 0x23;

// Each line holds the title shown in the menu, a double quote and the entry to open. The number at
// the right is the index that OpenAt takes, so a new line belongs at the end. The last line has no
// line break and still counts, for 13 entries in all.
constexpr const char* kMainList =
    "Art\"ART.ANS\r\n"                   // 0
    "Long text\"LONG.ASC\r\n"            // 1
    "Amiga notes\"NOTES.AMC\r\n"         // 2
    "Lower case\"PIC.ans\r\n"            // 3
    "Ansi plus\"X.ANSI\r\n"              // 4
    "Long base\"VERYLONGNAME.ASC\r\n"    // 5
    "Missing art\"GONE.ANS\r\n"          // 6
    "Missing text\"GONE.ASC\r\n"         // 7
    "Sub list\"SUB.AL\r\n"               // 8
    "Missing list\"NOLIST.AL\r\n"        // 9
    "Second song\"1ST_TIME.AMD\r\n"      // 10
    "Directory\"C:\\TXT\\SHORT.ASC\r\n"  // 11
    "Plain notes\"NOTES.ASC";            // 12

std::vector<archive::PackEntry> ViewerEntries() {
  return {
      {"PANEL2.ANS", Bytes("PANEL")},
      {"MAIN.AL", Bytes(kMainList)},
      {"SUB.AL", Bytes("Back\"MAIN.AL\r\nInner\"ART.ANS")},
      {"ART.ANS", Bytes("\x1b[1;31mART TOP\x1b[0;59H\x1b[32mART BOTTOM")},  // rows 25 to 84
      {"LONG.ASC", Lines(100)},                                             // rows 25 to 124
      {"NOTES.ASC", Bytes("Notes in the other font\r\n")},
      {"PIC.ANS", Bytes("lower case art")},
      {"X.ANSI", Bytes("five letter extension")},
      {"VERYLONG.ASC", Bytes("cut base name")},
      {"SHORT.ASC", Bytes("short text")},
      {"AMIGA.AFN", TestFont()},
      {"KORVALE.AMD", MarkedModule(kKorvaleMark)},
      {"1ST_TIME.AMD", MarkedModule(kFirstTimeMark)},
      {"DNBFORCE.AMD", MarkedModule(kDnbMark)},
  };
}

// The viewer as the program's intro leaves it, on a machine of its own, with
// the music question answered. Keys and checks are scheduled at virtual times
// from the intro's end; Run() returns when the viewer does.
struct Session {
  explicit Session(const std::vector<archive::PackEntry>& entries = ViewerEntries(), bool music = false) {
    notes.Listen(pc);
    tests::MapArchive(pc, entries);
    pc.host.TypeWhenAsked(music ? "y" : "n");
    EXPECT_TRUE(RunIntro(state));
    startNs = pc.host.NowNs();
    EXPECT_EQ(startNs, tests::kViewerStartNs);
    startMs = double(startNs) / 1e6;
  }
  ~Session() {
    music::StopMusic(state.Program.Player, state);
    RestoreKeyboardHandler(state.Program.Keyboard);
  }

  // Opens menu entry `index` at `atMs`, as if the cursor keys had put the highlight there.
  void OpenAt(double atMs, int16_t index) {
    At(atMs - 5, [this, index] { state.Menu->selected = index; });
    Key(atMs, platform::kKeyEnter);
  }
  void At(double atMs, std::function<void()> check) { pc.host.ScheduleAction(startMs + atMs, std::move(check)); }
  void Key(double atMs, uint8_t scan, double holdMs = 50) { pc.host.ScheduleKey(startMs + atMs, scan, holdMs); }
  void ScanBytes(double atMs, std::vector<uint8_t> bytes) {
    pc.host.ScheduleScanBytes(startMs + atMs, std::move(bytes));
  }
  // Runs the viewer, with an Esc to leave a view and one to quit at the end.
  void Run(double quitAtMs) {
    Key(quitAtMs, platform::kKeyEsc);
    Key(quitAtMs + 500, platform::kKeyEsc);
    RunUntilQuit(quitAtMs + 60000);
  }
  void RunUntilQuit(double limitMs) {
    pc.host.set_time_limit_ms(startMs + limitMs);
    RunViewer(state);
  }
  double NowMs() { return double(pc.host.NowNs() - startNs) / 1e6; }
  // A time on the host's clock in ms (as the note log keeps it), from the intro's end.
  double SinceStartMs(double hostMs) { return double(std::llround(hostMs * 1e6) - startNs) / 1e6; }
  std::string ScreenRow(int row) { return pc.host.TextRow(row); }
  std::string CanvasRow(int row) {
    std::string text;
    for (int x = 0; x < 80; ++x) text += char(state.Canvas->Cell(x, row)[0]);
    return text;
  }
  uint8_t CanvasAttribute(int x, int y) { return state.Canvas->Cell(x, y)[1]; }
  uint8_t ScreenAttribute(int x, int y) { return pc.machine.vga.Cell(x, y)[1]; }
  int32_t& ScrollY() { return state.Canvas->scrollY; }

  platform::HeadlessPc pc;
  ViewerState state;
  tests::NoteLog notes;  // from the intro on
  int64_t startNs = 0;   // when the intro ended
  double startMs = 0;
};

TEST(ViewerTest, AnAnsItemScrollsIntoViewAndEscScrollsBack) {
  Session s;
  int32_t midway = 1, arrived = 1, back = 1;
  std::string top, bottom, panelAgain;
  s.OpenAt(100, 0);
  s.At(140, [&] { midway = s.ScrollY(); });
  s.At(200, [&] {
    arrived = s.ScrollY();
    top = s.ScreenRow(0);
  });
  s.At(300, [&] { s.ScrollY() = -60; });  // as if scrolled down to the art's last row
  s.At(320, [&] { bottom = s.ScreenRow(24); });
  s.At(800, [&] {
    back = s.ScrollY();
    panelAgain = s.ScreenRow(0);
  });
  s.Run(400);
  EXPECT_EQ(midway, -14) << "a row each 3 ms from 100 ms on";
  EXPECT_EQ(arrived, -25);
  EXPECT_EQ(top.substr(0, 7), "ART TOP");
  EXPECT_EQ(bottom.substr(0, 10), "ART BOTTOM");
  EXPECT_EQ(s.state.Canvas->lastUsedRow, 84);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(panelAgain.substr(0, 5), "PANEL");
  // The quitting Esc came at 900 ms; the pass that sees it still waits 140 ms, then idles 1 ms.
  EXPECT_EQ(s.NowMs(), 900 + 140 + 1);
}

TEST(ViewerTest, TheScrollKeysInAView) {
  Session s;
  struct Probe {
    const char* name;
    double atMs;
    int32_t scrollY;
  };
  std::vector<Probe> probes = {
      {"opened", 300, -25}, {"Up at the top", 400, -25},       {"PgDn", 500, -50},
      {"End", 600, -100},   {"Down at the bottom", 700, -100}, {"Up and Down together", 900, -100},
      {"Home", 1000, -25}};
  s.OpenAt(100, 1);  // LONG.ASC: rows 25 to 124
  s.Key(350, platform::kKeyUp, 30);
  s.Key(450, platform::kKeyPgDn, 8);  // exactly one pass of 8 ms sees it
  s.Key(550, platform::kKeyEnd, 30);
  s.Key(650, platform::kKeyDown, 30);
  s.Key(750, platform::kKeyUp, 100);
  s.Key(750, platform::kKeyDown, 100);
  s.Key(950, platform::kKeyHome, 30);
  s.Key(1100, platform::kKeyDown, 80);  // the ten passes from 1103 ms (every 8 ms from 175) to 1175 ms
  int32_t afterDown = 0;
  std::string bottomRow;
  std::vector<int32_t> seen(probes.size());
  for (size_t i = 0; i < probes.size(); ++i) s.At(probes[i].atMs, [&, i] { seen[i] = s.ScrollY(); });
  s.At(640, [&] { bottomRow = s.ScreenRow(24); });
  s.At(1300, [&] { afterDown = s.ScrollY(); });
  s.Run(1400);
  for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(seen[i], probes[i].scrollY) << probes[i].name;
  EXPECT_EQ(bottomRow.substr(0, 8), "Line 99 ");
  EXPECT_EQ(afterDown, -35);
}

TEST(ViewerTest, EnterInAViewReloadsTheItemAndScrollsBackToItsTop) {
  Session s;
  s.OpenAt(100, 1);
  s.Key(300, platform::kKeyEnd, 20);
  int32_t atBottom = 0, midway = 0, top = 0;
  s.At(400, [&] { atBottom = s.ScrollY(); });
  s.At(410, [&] { s.state.Canvas->Cell(0, 25)[0] = 'X'; });  // reloading draws it again
  s.Key(450, platform::kKeyEnter);
  s.At(520, [&] { midway = s.ScrollY(); });
  s.At(800, [&] { top = s.ScrollY(); });
  s.Run(900);
  EXPECT_EQ(atBottom, -100);
  EXPECT_EQ(midway, -78) << "a row each 3 ms from 455 ms on, the pass that saw Enter";
  EXPECT_EQ(top, -25);
  EXPECT_EQ(s.CanvasRow(25).substr(0, 6), "Line 0");
}

TEST(ViewerTest, WhatEachEntryOpens) {
  struct Case {
    const char* name;
    int16_t index;
    int32_t scrollY;          // after opening
    const char* canvasRow25;  // start of canvas row 25
    uint8_t attribute;        // of canvas cell (0, 25)
  } cases[] = {
      {"lower-case extension opens nothing", 3, 0, "\0", 0x00},
      {"an extension cut to four letters", 4, -25, "five letter extension", 0x07},
      {"a base name cut to eight letters", 5, -25, "cut base name", 0x8F},
      {"the directory is dropped for a text", 11, -25, "short text", 0x8F},
      {"missing art", 6, -25, "Error reading ANS...", 0x00},
      {"missing text", 7, -25, "Error reading ASC...", 0x8F},
  };
  for (const Case& c : cases) {
    Session s;
    int32_t scrollY = 1;
    std::string row;
    uint8_t attribute = 0xFF;
    s.OpenAt(100, c.index);
    s.At(300, [&] {
      scrollY = s.ScrollY();
      row = s.CanvasRow(25);
      attribute = s.CanvasAttribute(0, 25);
    });
    s.Run(400);
    EXPECT_EQ(scrollY, c.scrollY) << c.name;
    EXPECT_EQ(row.substr(0, std::strlen(c.canvasRow25)), c.canvasRow25) << c.name;
    EXPECT_EQ(attribute, c.attribute) << c.name;
  }
}

TEST(ViewerTest, ListEntriesReplaceTheMenu) {
  Session s;
  std::string subRow, messageRow;
  int16_t countAfterMissing = 0;
  s.OpenAt(100, 8);  // SUB.AL: drawn by the next pass
  s.At(400, [&] { subRow = s.ScreenRow(1); });
  s.OpenAt(500, 0);  // its "Back" entry: MAIN.AL again
  s.OpenAt(900, 9);  // NOLIST.AL is missing
  s.At(1200, [&] {
    countAfterMissing = s.state.Menu->count;
    messageRow = s.CanvasRow(s.state.Canvas->GetY() - 1);
  });
  s.Key(1300, platform::kKeyEsc);
  s.RunUntilQuit(5000);
  EXPECT_EQ(subRow.substr(5, 17), "Back             ");
  EXPECT_EQ(countAfterMissing, 13);
  EXPECT_NE(messageRow.find("Error reading List..."), std::string::npos) << messageRow;
  EXPECT_EQ(s.ScrollY(), 0);
}

TEST(ViewerTest, AnAmcEntryShowsItsTextInTheAlternateFont) {
  Session s;
  bool altFontInView = false, romFontWhileLeaving = false, romFontForAsc = false;
  std::string row;
  s.OpenAt(100, 2);  // NOTES.AMC
  s.At(300, [&] {
    const std::vector<uint8_t> font = TestFont();
    altFontInView = std::equal(font.begin(), font.end(), s.pc.machine.vga.font.begin());
    row = s.CanvasRow(25);
  });
  s.Key(400, platform::kKeyEsc);
  s.At(420, [&] { romFontWhileLeaving = s.pc.machine.vga.font == platform::kRomFont && s.ScrollY() < -5; });
  s.OpenAt(800, 12);  // NOTES.ASC: the standard font
  s.At(1000, [&] { romFontForAsc = s.pc.machine.vga.font == platform::kRomFont && !s.state.UseAltFont; });
  s.Run(1100);
  EXPECT_TRUE(altFontInView);
  EXPECT_EQ(row.substr(0, 23), "Notes in the other font");
  EXPECT_TRUE(romFontWhileLeaving);
  EXPECT_TRUE(romFontForAsc);
}

TEST(ViewerTest, AMissingOrShortFontEntry) {
  for (size_t fontSize : {size_t(0), size_t(100), size_t(4096 + 50)}) {
    std::vector<archive::PackEntry> entries = ViewerEntries();
    std::erase_if(entries, [](const archive::PackEntry& e) { return e.name == "AMIGA.AFN"; });
    if (fontSize) entries.push_back({"AMIGA.AFN", TestFont(fontSize)});
    Session s(entries);
    std::array<uint8_t, 4096> font{};
    s.OpenAt(100, 2);
    s.At(300, [&] { font = s.pc.machine.vga.font; });
    s.Run(400);
    std::array<uint8_t, 4096> expected = platform::kRomFont;
    const std::vector<uint8_t> loaded = TestFont(std::min<size_t>(fontSize, 4096));
    std::copy(loaded.begin(), loaded.end(), expected.begin());
    EXPECT_EQ(font, expected) << fontSize << " bytes";
    EXPECT_EQ(s.CanvasRow(26).find("Error"), std::string::npos) << "no message for a missing font";
  }
}

TEST(ViewerTest, EscHeldInAViewEndsTheProgramAtTheFirstRepeat) {
  Session s;
  s.OpenAt(100, 1);
  // Pressed at 300 ms; the keyboard repeats its make code from 800 ms on, 30 times a second.
  s.ScanBytes(300, {platform::kKeyEsc});
  for (double at = 800; at < 1500; at += 33.3) s.ScanBytes(at, {platform::kKeyEsc});
  int32_t inTheList = 1;
  s.At(700, [&] { inTheList = s.ScrollY(); });
  s.RunUntilQuit(5000);
  EXPECT_EQ(inTheList, 0);
  EXPECT_EQ(s.NowMs(), 800 + 140 + 1);
}

TEST(ViewerTest, AnEscTapDuringAWaitIsStillSeen) {
  Session s;
  s.OpenAt(100, 1);
  s.Key(120, platform::kKeyEsc, 1);  // pressed and released while the item scrolls in
  int32_t left = 1;
  s.At(400, [&] { left = s.ScrollY(); });
  s.Key(500, platform::kKeyEsc);
  s.RunUntilQuit(5000);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(s.NowMs(), 500 + 140 + 1) << "the second Esc quits at once";
}

TEST(ViewerTest, TheEnterThatStartedTheViewerIsNotTaken) {
  Session s;
  const std::string itemArea = s.CanvasRow(25);                     // as the intro left it
  s.state.Program.Keyboard.KeyStateTable[platform::kKeyEnter] = 1;  // still down from the question
  s.ScanBytes(300, {platform::kKeyEnter | 0x80});
  int32_t scrollY = 1;
  s.At(350, [&] { scrollY = s.ScrollY(); });
  s.Key(400, platform::kKeyEsc);
  s.RunUntilQuit(5000);
  EXPECT_EQ(scrollY, 0);
  EXPECT_EQ(s.CanvasRow(25), itemArea) << "nothing opened";
}

// The indicator's attributes on the screen, F1 to F3: 1Bh marks the chosen key.
std::string Indicator(Session& s) {
  std::string marks;
  for (int row = tests::kMusicPanelFirstRow; row < tests::kMusicPanelFirstRow + 3; ++row)
    marks += s.ScreenAttribute(tests::kMusicPanelColumn, row) == 0x1B ? '*' : '.';
  return marks;
}

TEST(ViewerTest, WithMusicDeclinedTheFKeysStillMoveTheIndicator) {
  Session s;
  std::string afterF2, inView, backInList;
  s.Key(100, platform::kKeyF2);
  s.At(300, [&] { afterF2 = Indicator(s); });
  s.OpenAt(400, 1);
  s.Key(600, platform::kKeyF3);  // drawn into the canvas, not shown while the view covers it
  s.At(700, [&] { inView = Indicator(s); });
  s.Key(800, platform::kKeyEsc);
  s.At(1100, [&] { backInList = Indicator(s); });
  s.Key(1200, platform::kKeyEsc);
  s.RunUntilQuit(5000);
  EXPECT_EQ(afterF2, ".*.");
  EXPECT_EQ(inView, "...");
  EXPECT_EQ(backInList, "..*");
  EXPECT_FALSE(s.state.MusicRunning);
  EXPECT_NE(s.pc.machine.GetVector(platform::kTimerVector).entry, &music::TimerInterruptEntry);
}

TEST(ViewerTest, MusicKeysAndModuleEntries) {
  Session s(ViewerEntries(), true);
  std::string indicatorAfterEntry;
  int32_t scrollAfterF1 = 0;
  s.Key(1000, platform::kKeyF2);
  s.Key(2000, platform::kKeyF2);  // again: from its beginning
  s.OpenAt(3000, 10);             // the 1ST_TIME.AMD entry, while F2's module plays
  s.Key(3500, platform::kKeyF1);
  s.At(3800, [&] { indicatorAfterEntry = Indicator(s); });
  s.OpenAt(4000, 1);
  s.Key(4500, platform::kKeyF3);  // switches the music and stays in the view
  s.At(4800, [&] { scrollAfterF1 = s.ScrollY(); });
  s.Run(5000);
  EXPECT_TRUE(s.state.MusicRunning);
  EXPECT_EQ(s.pc.machine.GetVector(platform::kTimerVector).entry, &music::TimerInterruptEntry);
  // Every start strikes its note at the first row, on the player's sixth tick.
  EXPECT_EQ(s.notes.marks, "122213") << "modules struck in this order";
  // The intro's start of KORVALE.AMD waits for the tick of the BIOS's rate first.
  ASSERT_EQ(s.notes.struck.size(), 6u);
  EXPECT_LT(s.SinceStartMs(s.notes.struck[0].second), 0) << "struck during the intro";
  // Each later start comes with the running 50 Hz period, which the intro's start
  // left ending 19.4 ms after each of these keys, then five more of 20 ms; the log
  // has the time of the viewer's 1 ms pass in which the note came.
  const double expectedMs[] = {1119, 2119, 3119, 3619, 4619};
  for (size_t i = 1; i < s.notes.struck.size(); ++i)
    EXPECT_EQ(s.SinceStartMs(s.notes.struck[i].second), expectedMs[i - 1]) << "start " << i;
  EXPECT_EQ(indicatorAfterEntry, "*..");
  EXPECT_EQ(scrollAfterF1, -25);
}

}  // namespace
}  // namespace app
