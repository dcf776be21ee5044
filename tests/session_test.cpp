// Whole runs of the program on the headless machine, from the music question to
// the credits line, driven by key scripts: screens at named moments against the
// golden dumps in tests/golden/, scroll positions, the font, the music modules
// through the OPL2 register writes, the console transcript and the exit code.
//
// The goldens are rewritten, instead of compared, when the environment has
// KORVALE_UPDATE_GOLDENS=1; look at the diff before committing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/keyboard_handler.h"
#include "app/program.h"
#include "app/viewer_state.h"
#include "archive/archive_writer.h"
#include "archive/resource_archive.h"
#include "formats/gif_encoder.h"
#include "formats/module_source.h"
#include "music/module_player.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/ports.h"
#include "programs/map_pack.h"
#include "tests/support/intro_layout.h"
#include "tests/support/test_archive.h"
#include "tests/support/test_entries.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_scene_pack.h"
#include "textscreen/list_menu.h"

namespace {

using tests::Bytes;
using tests::kFirstMark;
using tests::MarkedModule;
using tests::NoteLog;
using tests::TestFont;

constexpr const char* kCredits = "Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko\r\n";

// The text screen as a golden file: 25 rows of characters (a zero byte shown as
// ".", any other byte outside printable ASCII as "?"), then the attribute rows.
std::string GoldenDump(platform::HeadlessPc& pc) {
  std::string dump;
  for (int row = 0; row < platform::kTextRows; ++row) {
    for (char c : pc.host.TextRow(row)) dump += c == 0 ? '.' : (c < 32 || c > 126) ? '?' : c;
    dump += '\n';
  }
  const std::string full = pc.host.TextScreenDump();
  return dump + "\n" + full.substr(size_t(platform::kTextRows) * (platform::kTextColumns + 1));
}

void CompareWithGolden(const std::string& name, const std::string& dump) {
  const std::filesystem::path path = std::filesystem::path(KORVALE_GOLDEN_DIR) / (name + ".txt");
  const char* update = std::getenv("KORVALE_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << dump;
    std::printf("wrote %s\n", path.c_str());
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing; KORVALE_UPDATE_GOLDENS=1 writes it";
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(dump, golden) << "the screen at \"" << name << "\" differs from " << path;
}

std::vector<uint8_t> TestPicture() {
  formats::GifImage image;
  image.width = 64;
  image.height = 48;
  image.colours = {0, 0, 0, 252, 128, 0, 0, 64, 255, 255, 255, 255};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(uint8_t((x / 16 + y / 12) % 4));
  return formats::EncodeGif(image);
}

std::vector<uint8_t> LongText(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + " of the long text\r\n";
  return Bytes(text);
}

std::vector<uint8_t> ArtPiece() {
  std::string art = "\x1b[1;33;44m TEST ART \x1b[0m\r\n";
  for (int row = 1; row < 40; ++row)
    art +=
        "\x1b[" + std::to_string(31 + row % 7) + "m" + std::string(size_t(row % 60 + 1), char('a' + row % 26)) + "\r\n";
  return Bytes(art + "\x1b[1;32mEND OF ART");
}

std::vector<archive::PackEntry> SessionEntries() {
  return {
      {"SLONCE.AGF", TestPicture()},
      {"PANEL2.ANS", Bytes("\x1b[1;37;44m\x1b[30;0H KORVALE2 TEST PANEL \x1b[0;1;36m\x1b[4;0H+-----------------+"
                           "\x1b[4;15H+-----------------+\x1b[0;24H\x1b[35mEnter Esc F1-F3")},
      {"MAIN.AL", Bytes("Art piece\"ART.ANS\r\nLong text\"LONG.ASC\r\nLong (Amiga)\"LONG.AMC\r\nSongs\"SONGS.AL\r\n"
                        "Missing\"NONE.ANS")},
      {"SONGS.AL", Bytes("Back\"MAIN.AL\r\nSecond\"1ST_TIME.AMD\r\nThird\"DNBFORCE.AMD")},
      {"ART.ANS", ArtPiece()},
      {"LONG.ASC", LongText(200)},
      {"AMIGA.AFN", TestFont()},
      {"KORVALE.AMD", MarkedModule(kFirstMark)},
      {"1ST_TIME.AMD", MarkedModule(kFirstMark + 1)},
      {"DNBFORCE.AMD", MarkedModule(kFirstMark + 2)},
  };
}

// Runs in a folder of its own, for the packs on disk: the demo pack, the scene folders.
class SessionTest : public ::testing::Test {
 protected:
  tests::TestFolder folder_{"session_test"};
};

// A key script with checks at named moments, on one headless machine.
struct Script {
  void Tap(double atMs, uint8_t scan, bool grey = false) { pc.host.ScheduleKey(atMs, scan, 50, grey); }
  void At(double atMs, std::function<void()> check) { pc.host.ScheduleAction(atMs, std::move(check)); }
  void Screen(double atMs, const std::string& name) {
    At(atMs, [this, name] { screens[name] = GoldenDump(pc); });
  }
  int32_t ScrollY() { return state.Canvas ? state.Canvas->scrollY : 9999; }

  platform::HeadlessPc pc;
  app::ViewerState state;
  std::map<std::string, std::string> screens;
};

constexpr uint8_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc, kDown = platform::kKeyDown,
                  kEnd = platform::kKeyEnd, kF2 = platform::kKeyF2;

TEST_F(SessionTest, AWholeRunWithMusic) {
  Script s;
  tests::MapArchive(s.pc, SessionEntries());
  NoteLog log;
  log.Listen(s.pc);
  s.pc.host.TypeWhenAsked("y");

  std::map<std::string, int32_t> scroll;
  auto scrollAt = [&](double ms, const std::string& name) { s.At(ms, [&, name] { scroll[name] = s.ScrollY(); }); };
  bool pictureShown = false, altFont = false, romFontAgain = false;
  s.At(3000, [&] { pictureShown = s.pc.machine.vga.mode == platform::VideoMode::kVesa640x480; });
  s.Screen(7000, "session_panel");
  s.Tap(7100, kEnter);  // Art piece
  s.Screen(7500, "session_art");
  scrollAt(7500, "art top");
  s.Tap(7600, kEnd, true);
  scrollAt(7700, "art bottom");
  s.Tap(7800, kEsc);
  scrollAt(8200, "list after art");
  s.Tap(8300, kDown, true);
  s.Tap(8600, kEnter);  // Long text
  s.Tap(9000, kEnd);
  s.Screen(9100, "session_long_bottom");
  scrollAt(9100, "long bottom");
  s.Tap(9200, kF2);  // the music changes, the view stays
  scrollAt(9500, "long after F2");
  s.Tap(9600, kEsc);  // 150 rows back up take 450 ms
  s.Screen(10400, "session_list_after_f2");
  s.Tap(10500, kDown);
  s.Tap(10800, kEnter);  // Long (Amiga)
  s.At(11200, [&] {
    const std::vector<uint8_t> font = TestFont();
    altFont = std::equal(font.begin(), font.end(), s.pc.machine.vga.font.begin());
  });
  s.Tap(11300, kEsc);
  s.At(11700, [&] { romFontAgain = s.pc.machine.vga.font == platform::kRomFont; });
  s.Tap(11800, kDown);
  s.Tap(12100, kEnter);  // Songs
  s.Tap(12500, kDown);
  s.Tap(12800, kDown);
  s.Tap(13100, kEnter);  // Third: the indicator stays on F2
  s.Screen(13400, "session_songs");
  uint64_t writesBeforeQuit = 0;
  s.At(13500, [&] { writesBeforeQuit = log.writes; });
  s.Tap(13600, kEsc);

  EXPECT_EQ(app::RunProgram(s.state), 0);
  EXPECT_EQ(s.pc.machine.console.Transcript(),
            std::string("Korvale2 by Morvik\r\n\r\nUwaga: Czy chcesz slyszec Adlib-muze? [T,Y|N]: Y\r\n") + kCredits);
  EXPECT_TRUE(pictureShown);
  EXPECT_EQ(scroll["art top"], -25);
  EXPECT_EQ(scroll["art bottom"], 24 - 65);  // its 41 rows end at canvas row 65
  EXPECT_EQ(scroll["list after art"], 0);
  EXPECT_EQ(scroll["long bottom"], -150);  // 200 lines reach past the rows a view shows
  EXPECT_EQ(scroll["long after F2"], -150);
  EXPECT_TRUE(altFont);
  EXPECT_TRUE(romFontAgain);
  // KORVALE.AMD comes round once more (64 rows of 120 ms) before F2 changes it.
  EXPECT_EQ(log.marks, "1123") << "modules struck, in order";
  EXPECT_GT(log.writes, writesBeforeQuit) << "stopping the music resets the chip";
  EXPECT_FALSE(s.state.MusicRunning);
  EXPECT_NE(s.pc.machine.GetVector(platform::kTimerVector).entry, &music::TimerInterruptEntry);
  EXPECT_NE(s.pc.machine.GetVector(platform::kKeyboardVector).entry, &app::KeyboardHandler);
  EXPECT_EQ(s.pc.host.TextRow(0).substr(0, 63), std::string(kCredits).substr(0, 63));
  // The quitting pass (Esc at 13600 ms, then 140 ms and 1 ms) ends in the 13742nd ms; the
  // outro's 64 steps take the retraces from the next text frame on, and the white
  // frame the one after them.
  const double textFrameNs = 1e9 / platform::kTextFrameHz;
  const int outroFirstFrame = int(13741e6 / textFrameNs) + 1;
  EXPECT_EQ(s.pc.host.NowNs(), int64_t((outroFirstFrame + 64) * textFrameNs) + 1);
  for (const auto& [name, dump] : s.screens) CompareWithGolden(name, dump);
  EXPECT_EQ(s.screens.size(), 5u);
}

// Opens the demo pack that the build makes, in the current folder.
void CopyDemoPack() {
  const std::filesystem::path pack = KORVALE_DEMO_PACK;
  ASSERT_TRUE(std::filesystem::exists(pack)) << pack << " is built by the demo_pack target";
  std::filesystem::copy_file(pack, "korvale2.dat");
}

// Every list entry of the demo pack names an entry that is there (an .AMC entry
// the .ASC of its base name), and every text is code page 437 with line ends of
// carriage return and line feed and at most 80 columns.
TEST_F(SessionTest, TheDemoPackIsComplete) {
  CopyDemoPack();
  platform::HeadlessPc pc;
  archive::ResourceArchive pack;
  pack.Open("korvale2.dat");
  auto has = [&](const std::string& name) {
    std::vector<uint8_t> data;
    int32_t size = 0;
    return pack.LoadEntry(name, data, size) == 0;
  };
  for (const char* fixed : {"PANEL2.ANS", "MAIN.AL", "AMIGA.AFN", "KORVALE.AMD", "1ST_TIME.AMD", "DNBFORCE.AMD"})
    EXPECT_TRUE(has(fixed)) << fixed;
  int lists = 0, texts = 0;
  for (const archive::ArchiveEntry& entry : pack.directory) {
    std::vector<uint8_t> data;
    int32_t size = 0;
    ASSERT_EQ(pack.LoadEntry(entry.name, data, size), 0) << entry.name;
    const std::string extension = entry.name.substr(entry.name.rfind('.'));
    if (extension == ".AL") {
      ++lists;
      textscreen::ListMenu menu;
      menu.Init(tests::kMenuLeft, tests::kMenuTop, tests::kMenuRight, tests::kMenuBottom);
      menu.Parse(data.data(), size);
      for (const textscreen::MenuEntry& item : menu.entries) {
        EXPECT_LE(item.label.size(), size_t(tests::kMenuWidth)) << entry.name << ": " << item.label;
        const std::string target = item.fileName.ends_with(".AMC")
                                       ? item.fileName.substr(0, item.fileName.size() - 4) + ".ASC"
                                       : item.fileName;
        EXPECT_TRUE(has(target)) << entry.name << " lists " << item.fileName;
      }
    } else if (extension == ".ASC") {
      ++texts;
      int column = 0, line = 1;
      for (int32_t i = 0; i < size; ++i) {
        if (data[size_t(i)] == 13) {
          EXPECT_TRUE(i + 1 < size && data[size_t(i) + 1] == 10) << entry.name << " line " << line;
          column = 0;
        } else if (data[size_t(i)] == 10) {
          EXPECT_TRUE(i > 0 && data[size_t(i) - 1] == 13) << entry.name << " line " << line;
          ++line;
        } else {
          EXPECT_LT(++column, 81) << entry.name << " line " << line;
        }
      }
    }
  }
  EXPECT_GE(lists, 3);
  EXPECT_GE(texts, 3);
}

// A run through the demo pack with real key presses: the texts list, the long
// scene history down to the last row a view shows, F2, a poem in the alternate
// font, and out.
TEST_F(SessionTest, ARunThroughTheDemoPack) {
  CopyDemoPack();
  Script s;
  s.pc.host.TypeWhenAsked("t");
  std::string panel, texts, sceneBottom, indicator;
  int32_t sceneEnd = 0, lastUsedRow = 0;
  bool altFont = false, timerIsPlayer = false;
  uint16_t moduleSize = 0;
  s.At(7000, [&] {
    panel = s.pc.host.TextRow(1);
    timerIsPlayer = s.pc.machine.GetVector(platform::kTimerVector).entry == &music::TimerInterruptEntry;
  });
  for (double at : {7100, 7400, 7700}) s.Tap(at, kDown, true);
  s.Tap(8000, kEnter);  // Texts
  s.At(8400, [&] { texts = s.pc.host.TextRow(4); });
  for (double at : {8500, 8800, 9100}) s.Tap(at, kDown, true);
  s.Tap(9400, kEnter);  // Scene history
  s.Tap(9800, kEnd, true);
  s.At(10000, [&] {
    sceneEnd = s.ScrollY();
    lastUsedRow = s.state.Canvas->lastUsedRow;
    sceneBottom = s.pc.host.TextRow(24);
  });
  s.Tap(10100, kF2);
  s.At(10400, [&] { moduleSize = s.state.MusicModuleSize; });
  s.Tap(10500, kEsc);
  for (double at : {10900, 11200}) s.Tap(at, kDown, true);
  s.Tap(11500, kEnter);  // Wiersz (Amiga)
  s.At(11900, [&] { altFont = s.pc.machine.vga.font != platform::kRomFont && s.state.UseAltFont; });
  s.Tap(12000, kEsc);
  s.At(12400, [&] {
    indicator =
        s.pc.host.TextRow(tests::kMusicPanelFirstRow + 1).substr(tests::kMusicPanelColumn, tests::kMusicPanelWidth);
  });
  s.Tap(12500, kEsc);

  EXPECT_EQ(app::RunProgram(s.state), 0);
  const std::string& transcript = s.pc.machine.console.Transcript();
  ASSERT_GT(transcript.size(), std::string(kCredits).size());
  EXPECT_EQ(transcript.substr(transcript.size() - std::string(kCredits).size()), kCredits);
  EXPECT_NE(panel.find("Read me first"), std::string::npos) << panel;
  EXPECT_TRUE(timerIsPlayer) << "KORVALE.AMD plays from the intro on";
  EXPECT_NE(texts.find("Scene history"), std::string::npos) << texts;
  EXPECT_GT(lastUsedRow, 199) << "the scene history is longer than 175 rows";
  EXPECT_EQ(sceneEnd, -150);
  EXPECT_NE(sceneBottom.find("stopped reading"), std::string::npos) << sceneBottom;
  std::vector<uint8_t> module;
  int32_t size = 0;
  {
    platform::HeadlessPc pc;
    archive::ResourceArchive pack;
    pack.Open("korvale2.dat");
    ASSERT_EQ(pack.LoadEntry("1ST_TIME.AMD", module, size), 0);
  }
  EXPECT_EQ(moduleSize, uint16_t(size)) << "F2 plays 1ST_TIME.AMD";
  EXPECT_TRUE(altFont);
  EXPECT_EQ(indicator, "msx.F2");
}

// A folder of the scene's art, shown through the lists generated for it: the
// pieces drawn by the scene's conventions, blinking or in iCE colours as their
// SAUCE records say, the tall one scrolled to its end, the SAUCE titles in the
// window title while a piece is open, a sub-folder and the way back.
TEST_F(SessionTest, AFolderOfSceneArt) {
  tests::WriteSceneFolder("scene");
  Script s;
  std::string error;
  ASSERT_TRUE(programs::MapPack("scene", s.pc.machine.dos, s.state, "test", error)) << error;
  s.pc.host.TypeWhenAsked("y");

  std::map<std::string, int32_t> scroll;
  std::map<std::string, bool> blinking;
  auto note = [&](double ms, const std::string& name) {
    s.At(ms, [&, name] {
      scroll[name] = s.ScrollY();
      blinking[name] = s.pc.machine.vga.BlinkEnabled();
    });
  };
  std::vector<std::string> subList;
  s.Screen(12000, "pack_list");
  s.Tap(12100, kDown, true);
  s.Tap(12300, kDown, true);
  s.Tap(12500, kEnter);  // blink.ans: no iCE flag, so it blinks
  s.Screen(13300, "pack_blink");
  note(13300, "blink");
  s.Tap(13400, kEsc);
  note(14200, "after blink");
  s.Tap(14300, kDown, true);
  s.Tap(14500, kDown, true);
  s.Tap(14700, kEnter);  // LOGO.ANS: iCE colours
  s.Screen(15500, "pack_logo");
  note(15500, "logo");
  s.Tap(15600, kEsc);
  s.Tap(16400, kDown, true);
  s.Tap(16600, kDown, true);
  s.Tap(16800, kEnter);  // TALL.ICE: 300 rows
  note(17600, "tall top");
  s.Tap(17700, kEnd, true);
  s.Screen(18000, "pack_tall_bottom");
  note(18000, "tall bottom");
  s.Tap(18100, kEsc);  // 300 rows back up
  s.Tap(19500, platform::kKeyHome, true);
  s.Tap(19800, kEnter);  // Zoo/
  s.At(20200, [&] {
    for (const textscreen::MenuEntry& entry : s.state.Menu->entries) subList.push_back(entry.fileName);
  });
  s.Tap(20300, kDown, true);
  s.Tap(20500, kEnter);  // PIECE.CIA: no SAUCE, but ESC[?33h
  note(21300, "piece");
  s.Tap(21400, kEsc);
  s.Tap(22200, platform::kKeyUp, true);
  s.Tap(22400, kEnter);  // back to MAIN.AL
  s.Screen(22800, "pack_list_again");
  s.Tap(22900, kDown, true);
  s.Tap(23100, kDown, true);
  s.Tap(23300, kDown, true);
  s.Tap(23500, kEnter);  // INFO.NFO: a text with a SAUCE record
  std::vector<std::string> textRows;
  s.At(24300, [&] {
    for (int row = 0; row < 5; ++row) textRows.push_back(s.pc.host.TextRow(row));
  });
  s.Tap(24400, kEsc);
  s.Tap(25200, kEsc);

  EXPECT_EQ(app::RunProgram(s.state), 0);
  EXPECT_EQ(scroll["blink"], -25);
  EXPECT_TRUE(blinking["blink"]);
  EXPECT_FALSE(blinking["after blink"]);
  EXPECT_FALSE(blinking["logo"]);
  EXPECT_FALSE(blinking["piece"]);
  EXPECT_EQ(scroll["piece"], -25);
  EXPECT_EQ(scroll["tall top"], -25);
  EXPECT_EQ(scroll["tall bottom"], 24 - 324) << "its 300 rows end at canvas row 324";
  EXPECT_EQ(subList, std::vector<std::string>({"MAIN.AL", "F0001.ANS"}));
  EXPECT_EQ(s.pc.host.Titles(),
            std::vector<std::string>({"Blinker by Vestro, 2024-01-01", "", "Night Logo by Ornik / KRV, 1996-05-01", "",
                                      "Tall by Kervo / KRV, 1997-02-02", "", "PIECE.CIA", "",
                                      "Info by Pulmak / KRV, 1998-03-03", ""}));
  EXPECT_EQ(s.screens["pack_list_again"], s.screens["pack_list"]);
  ASSERT_EQ(textRows.size(), 5u);
  EXPECT_EQ(textRows[0].substr(0, 12), "An NFO text ");
  EXPECT_EQ(textRows[1], std::string(80, '\xcd'));
  EXPECT_EQ(textRows[2].substr(0, 17), "after a full row ") << "the text keeps the program's deferred wrap";
  EXPECT_EQ(textRows[3], std::string(80, ' ')) << "the SAUCE record is not shown";
  for (const auto& [name, dump] : s.screens) CompareWithGolden(name, dump);
  EXPECT_EQ(s.screens.size(), 5u);
}

}  // namespace
