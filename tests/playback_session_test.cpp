// Art at modem speed in whole runs of the program on the headless machine: a
// folder's pieces arrive on the item's screen byte by byte at their moments,
// keys skip, change the speed and leave mid-playback, a piece taller than the
// screen is offered whole when it has arrived, and the music plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/viewer_state.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "programs/map_pack.h"
#include "tests/support/intro_layout.h"
#include "tests/support/test_ansimation.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_scene_pack.h"
#include "textscreen/terminal_playback.h"

namespace {

constexpr uint8_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc, kDown = platform::kKeyDown,
                  kHome = platform::kKeyHome;
constexpr uint8_t kSpace = platform::kKeySpace, kB = platform::kKeyB, kPlus = platform::kKeyEquals,
                  kMinus = platform::kKeyMinus;
constexpr int32_t kTallRows = 60;

// The item's screen (text memory) as the first `shown` bytes of `art` leave a
// terminal of `rows` rows.
std::string ScreenAfter(const std::string& art, int32_t shown, int32_t rows = 25) {
  textscreen::TextCanvas canvas;
  canvas.Init(80, rows - 50);
  canvas.FillRect(0, 0, 79, rows - 1, 0, 0);
  textscreen::TerminalPlayback playback(reinterpret_cast<const uint8_t*>(art.data()), shown, canvas, 0, 0, rows,
                                        textscreen::kAtOnce, 0);
  playback.Finish();
  return std::string(canvas.cells.begin(), canvas.cells.end());
}

// The rows shown: 25, or 50 with 8-line characters.
std::string TextMemory(platform::HeadlessPc& pc, int32_t rows = 25) {
  const auto& memory = pc.machine.vga.textMemory;
  return std::string(memory.begin(), memory.begin() + rows * 160);
}

// A run on a folder of pieces, named and their bytes (by default the
// ansimation, then a tall one), with checks at named moments.
struct PlaybackRun {
  using Pieces = std::vector<std::pair<std::string, std::string>>;
  explicit PlaybackRun(int32_t baud, const Pieces& pieces = {{"ANIM.ANS", tests::Ansimation()},
                                                             {"TALL.ANS", tests::TallPiece(kTallRows)}}) {
    std::filesystem::create_directories("scene");
    for (const auto& [name, bytes] : pieces) std::ofstream("scene/" + name, std::ios::binary) << bytes;
    std::string error;
    EXPECT_TRUE(programs::MapPack("scene", pc.machine.dos, state, "test", error)) << error;
    state.OpeningBaud = baud;
    pc.host.TypeWhenAsked("y");
    pc.machine.set_opl_write_observer([this](uint8_t, uint8_t) { ++oplWrites; });
  }
  void Tap(double ms, uint8_t key, bool grey = false) { pc.host.ScheduleKey(ms, key, 50, grey); }
  void At(double ms, std::function<void()> check) { pc.host.ScheduleAction(ms, std::move(check)); }
  const textscreen::TerminalPlayback* Playing() const { return state.Playback.terminal.get(); }
  // The bytes a playback at `baud` has shown by now, had it started at `startNs`.
  int32_t Due(int32_t baud, int64_t startNs, int32_t total) {
    int32_t due = 0;
    while (due < total && startNs + textscreen::TransferNs(due + 1, baud) < pc.host.NowNs()) ++due;
    return due;
  }

  platform::HeadlessPc pc;
  app::ViewerState state;
  uint64_t oplWrites = 0;
};

class PlaybackSession : public ::testing::Test {
 protected:
  tests::TestFolder folder_{"playback_session"};
};

// At 2400 baud: at every moment the screen holds exactly the bytes whose time
// has come; + speeds the rest up from the moment it is pressed, - slows it
// down; Space shows the end state (the ansimation fits the screen, so it
// stays); the music goes on meanwhile; the title tells speed and progress.
TEST_F(PlaybackSession, BytesArriveOnTimeAndKeysChangeTheSpeedAndSkip) {
  PlaybackRun run(2400);
  const std::string art = tests::Ansimation();
  const int32_t total = int32_t(art.size());
  int64_t startNs = -1;
  std::vector<std::string> problems;
  auto expectOnTime = [&](const std::string& when, int32_t baud, int64_t fromNs, int32_t fromByte) {
    const textscreen::TerminalPlayback* playing = run.Playing();
    if (!playing) return problems.push_back(when + ": nothing plays");
    const int32_t due = fromByte + run.Due(baud, fromNs, total - fromByte);
    if (playing->Shown() != due)
      problems.push_back(when + ": " + std::to_string(playing->Shown()) + " bytes shown, " + std::to_string(due) +
                         " due");
    if (TextMemory(run.pc) != ScreenAfter(art, due))
      problems.push_back(when + ": the screen is not that of the bytes due");
  };
  run.Tap(12000, kEnter);  // ANIM.ANS
  run.At(12100, [&] {
    // The clock started when the screen had scrolled into view.
    ASSERT_NE(run.Playing(), nullptr);
    startNs = run.Playing()->EndNs() - textscreen::TransferNs(total, 2400);
    // Enter is seen by the list's first pass at or after 12000 ms (one a ms from the
    // viewer's start), and 25 rows of 3 ms scroll the piece in.
    const int64_t enterSeenNs =
        tests::kViewerStartNs + (int64_t(12000e6) - tests::kViewerStartNs + 999999) / 1000000 * 1000000;
    EXPECT_EQ(startNs, enterSeenNs + 25 * 3000000);
  });
  for (double ms : {12200.0, 12333.3, 12500.0, 12777.7})
    run.At(ms, [&, ms] { expectOnTime(std::to_string(ms), 2400, startNs, 0); });
  // + counts from the viewer's next pass, at the next byte's moment: 12800.5 ms is
  // 725.18 ms after the start, and bytes come every 4.17 ms, the 175th at 729.17 ms.
  run.Tap(12800.5, kPlus);
  uint64_t writesBefore = 0;
  int64_t plusNs = 0;
  int32_t shownAtPlus = 0;
  run.At(12805, [&] {
    writesBefore = run.oplWrites;
    EXPECT_EQ(run.Playing()->Baud(), 9600);
    EXPECT_EQ(run.state.OpeningBaud, 9600) << "the next piece opens at the new speed";
    plusNs = run.Playing()->SpeedFromNs();
    shownAtPlus = run.Playing()->SpeedFromByte();
    EXPECT_EQ(plusNs, startNs + textscreen::TransferNs(175, 2400));
  });
  run.At(12850, [&] { expectOnTime("at 9600", 9600, plusNs, shownAtPlus); });
  run.Tap(12900, kMinus);
  run.At(12950, [&] { EXPECT_EQ(run.Playing()->Baud(), 2400); });
  run.Tap(13000, kSpace);
  run.At(13100, [&] {
    EXPECT_EQ(run.Playing(), nullptr) << "the end state, shown at once";
    EXPECT_EQ(TextMemory(run.pc), ScreenAfter(art, total));
    EXPECT_EQ(run.state.Canvas->scrollY, -25) << "it fits the screen: the terminal's screen stays";
    EXPECT_GT(run.oplWrites, writesBefore) << "the music plays on";
    EXPECT_TRUE(run.pc.machine.vga.BlinkEnabled()) << "its prompt blinks";
  });
  run.Tap(13200, kEsc);
  run.Tap(14200, kEsc);
  EXPECT_EQ(app::RunProgram(run.state), 0);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;

  const std::vector<std::string>& titles = run.pc.host.Titles();
  ASSERT_GE(titles.size(), 4u);
  EXPECT_EQ(titles[0], "ANIM.ANS");
  EXPECT_EQ(titles[1], "ANIM.ANS - 2400 baud, 0 of " + std::to_string(total) + " bytes, 0:0" +
                           std::to_string((textscreen::TransferNs(total, 2400) + 999999999) / 1000000000) + " left");
  EXPECT_NE(std::find(titles.begin(), titles.end(),
                      "ANIM.ANS - 9600 baud, " + std::to_string(shownAtPlus) + " of " + std::to_string(total) +
                          " bytes, 0:01 left"),
            titles.end());
  EXPECT_EQ(titles[titles.size() - 2], "ANIM.ANS") << "after the end, the piece's own title";
  EXPECT_EQ(titles.back(), "");
}

// Esc mid-playback goes back to the list and stops it; the piece plays from its
// start when opened again. A tall piece that has arrived (Enter skips to it) is
// offered whole, at its bottom, with the usual scroll keys. B on a piece shown
// at once plays it.
TEST_F(PlaybackSession, EscLeavesTallPiecesEndWholeAndBPlays) {
  PlaybackRun run(1200);
  std::map<std::string, int32_t> scroll, shown;
  auto note = [&](double ms, const std::string& name) {
    run.At(ms, [&, name] {
      scroll[name] = run.state.Canvas->scrollY;
      shown[name] = run.Playing() ? run.Playing()->Shown() : -1;
    });
  };
  run.Tap(12000, kDown, true);
  run.Tap(12200, kEnter);  // TALL.ANS
  note(12800, "playing");
  run.Tap(12900, kEsc);
  note(13800, "list");
  run.Tap(13900, kEnter);
  note(14100, "again");
  run.Tap(14200, kEnter);  // the end at once
  note(14300, "whole");
  run.Tap(14400, kHome, true);
  note(14600, "home");
  run.Tap(14700, kEsc);
  run.Tap(15600, kHome, true);
  run.At(15700, [&] { run.state.OpeningBaud = textscreen::kAtOnce; });
  run.Tap(15800, kEnter);  // ANIM.ANS at once
  note(16000, "at once");
  run.Tap(16100, kB);
  note(16200, "B");
  run.At(16200, [&] { EXPECT_EQ(run.Playing() ? run.Playing()->Baud() : -1, 300); });
  run.Tap(16300, kEsc);
  run.Tap(17200, kEsc);
  EXPECT_EQ(app::RunProgram(run.state), 0);

  // The list's passes fall 0.319 ms after each whole ms, so each Enter is seen
  // then and the piece scrolls in for 75 ms: at 1200 baud a byte every 8.33 ms,
  // 62 whole ones by 12800 ms (524.7 ms on), 14 by 14100 ms (124.7 ms on).
  EXPECT_EQ(scroll["playing"], -25);
  EXPECT_EQ(shown["playing"], 62);
  EXPECT_EQ(scroll["list"], 0);
  EXPECT_EQ(shown["list"], -1) << "Esc stops the playback";
  EXPECT_EQ(shown["again"], 14) << "opened again, it starts from the beginning";
  EXPECT_EQ(shown["whole"], -1);
  EXPECT_EQ(scroll["whole"], 24 - (25 + kTallRows - 1)) << "the whole piece, at its bottom";
  EXPECT_EQ(scroll["home"], -25);
  EXPECT_EQ(shown["at once"], -1);
  EXPECT_EQ(shown["B"], 2) << "B seen by a view pass of 8 ms: 92 to 100 ms of 300 baud";
}

// A piece whose SAUCE record asks for the 8-line VGA font plays on a terminal
// of 80 x 50, which scrolls at its 50th row; once it has arrived the whole
// piece is offered at its bottom, 50 rows to the screen.
TEST_F(PlaybackSession, AFiftyRowTerminalForThe8LineFont) {
  std::string sauce = tests::SauceRecord("Fifty", "Vestro", "", "20270102", 1, 0);
  sauce.replace(sauce.size() - 22, 9, "IBM VGA50");
  const std::string art = tests::TallPiece(kTallRows);
  PlaybackRun run(9600, {{"FIFTY.ANS", art + sauce}});
  ASSERT_FALSE(HasFailure()) << "the pack did not map";
  platform::HeadlessPc& pc = run.pc;
  app::ViewerState& state = run.state;
  run.Tap(12000, kEnter);
  int checks = 0, scrolled = 0;
  const int32_t fiftyLines = int32_t(tests::TallPiece(50).size());
  std::vector<std::string> problems;
  for (int ms = 12200; ms < 14500; ms += 50)
    pc.host.ScheduleAction(ms, [&, ms] {
      const textscreen::TerminalPlayback* playing = state.Playback.terminal.get();
      if (!playing) return;
      ++checks;
      if (pc.machine.vga.TextRows() != 50 || state.Playback.rows != 50) problems.push_back("not 50 rows");
      if (TextMemory(pc, 50) != ScreenAfter(art, playing->Shown(), 50))
        problems.push_back(std::to_string(ms) + " ms: the screen is not that of the bytes shown");
      if (playing->Shown() > fiftyLines) ++scrolled;
    });
  int32_t scrollY = 0;
  pc.host.ScheduleAction(14600, [&] { scrollY = state.Canvas->scrollY; });
  pc.host.ScheduleKey(14700, kEsc);
  pc.host.ScheduleKey(15700, kEsc);
  EXPECT_EQ(app::RunProgram(state), 0);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_GT(checks, 10);
  EXPECT_GT(scrolled, 0) << "no check came after the 50th row";
  EXPECT_EQ(scrollY, 49 - (25 + kTallRows - 1)) << "the whole piece, its last row on the 50th";
}

// A piece 160 columns wide (by its SAUCE record) plays on a terminal of 160
// columns, wrapping there; the screen shows 80 of them, and Right held moves
// them while it plays, a column a view pass (8 ms) however fast the bytes come;
// the end keeps the columns in view.
TEST_F(PlaybackSession, AWidePiecePlaysOnATerminalOfItsWidth) {
  std::string sauce = tests::SauceRecord("Wide", "Kervo", "", "20270102", 1, 0);
  sauce[sauce.size() - 32] = char(160);
  std::string art;
  for (char row : {'a', 'b', 'c'}) art += std::string(80, row) + std::string(80, char(row - 32));
  PlaybackRun run(2400, {{"WIDE.ANS", art + sauce}});
  ASSERT_FALSE(HasFailure()) << "the pack did not map";
  platform::HeadlessPc& pc = run.pc;
  app::ViewerState& state = run.state;
  run.Tap(12000, kEnter);
  std::map<std::string, std::vector<std::string>> rows;
  bool wide = false;
  int32_t column = 0;
  auto note = [&](double ms, const std::string& name) {
    pc.host.ScheduleAction(ms, [&, name] {
      for (int row = 0; row < 3; ++row) rows[name].push_back(pc.host.TextRow(row));
      if (name == "left") wide = state.Playback.wide != nullptr;
      if (name == "moved") column = state.ArtColumn;
    });
  };
  note(12500, "left");
  pc.host.ScheduleKey(12600, platform::kKeyRight, 39.9, true);  // five view passes
  note(13000, "moved");
  note(14500, "end");
  bool ended = false;
  pc.host.ScheduleAction(14500, [&] { ended = !state.Playback.terminal; });
  pc.host.ScheduleKey(14700, kEsc);
  pc.host.ScheduleKey(15700, kEsc);
  EXPECT_EQ(app::RunProgram(state), 0);

  EXPECT_TRUE(wide);
  EXPECT_TRUE(ended);
  EXPECT_EQ(rows["left"][0], std::string(80, 'a'));
  EXPECT_EQ(column, 5);
  EXPECT_EQ(rows["moved"][0], std::string(75, 'a') + std::string(5, 'A'));
  EXPECT_EQ(rows["moved"][1].substr(0, 20), std::string(20, 'b')) << "the second row began at the 161st byte";
  EXPECT_EQ(rows["end"], std::vector<std::string>({std::string(75, 'a') + std::string(5, 'A'),
                                                   std::string(75, 'b') + std::string(5, 'B'),
                                                   std::string(75, 'c') + std::string(5, 'C')}));
}

}  // namespace
