// Art played at modem speed: the moment each byte shows, the speeds a file and
// a key choose, and the terminal's screen that scrolls as a BBS terminal did.
#include "textscreen/terminal_playback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textscreen {
namespace {

const uint8_t* Data(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// A canvas of 80 x 60 whose rows 10 to 34 are the terminal's screen; every cell
// outside it holds a '#', which the screen must never touch.
struct Screen {
  static constexpr int32_t kTop = 10, kRows = 25;
  Screen() {
    canvas.Init(80, 10);
    canvas.FillRect(0, 0, 79, 59, 7, 0);
    for (size_t i = 0; i < canvas.cells.size(); i += 2) canvas.cells[i] = '#';
    canvas.FillRect(0, kTop, 79, kTop + kRows - 1, 0, 0);
  }
  TerminalPlayback Play(const std::string& text, int32_t baud = kAtOnce, int64_t startNs = 0) {
    return TerminalPlayback(Data(text), int32_t(text.size()), canvas, 0, kTop, kRows, baud, startNs);
  }
  // Row `row` of the screen as characters, trailing blanks cut.
  std::string Row(int32_t row) const {
    std::string line;
    for (int32_t x = 0; x < 80; ++x) line += char(canvas.cells[size_t(((kTop + row) * 80 + x) * 2)]);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  uint8_t Attribute(int32_t x, int32_t row) const { return canvas.cells[size_t(((kTop + row) * 80 + x) * 2 + 1)]; }
  bool OutsideUntouched() const {
    for (int32_t y = 0; y < 60; ++y)
      if (y < kTop || y >= kTop + kRows)
        for (int32_t x = 0; x < 80; ++x)
          if (canvas.cells[size_t((y * 80 + x) * 2)] != '#') return false;
    return true;
  }
  TextCanvas canvas;
};

// The moment (in ns of the owner's clock) each byte of "A ESC[1m B" shows:
// once its ten bits have come, rounded up to the nanosecond, and not a
// nanosecond earlier; the escape sequence costs its four bytes.
TEST(TerminalPlayback, EachByteShowsAtItsOwnMoment) {
  struct Case {
    int32_t baud;
    int64_t startNs;
    std::vector<int64_t> moments;
  };
  const Case cases[] = {
      {300, 0, {33333334, 66666667, 100000000, 133333334, 166666667, 200000000}},
      {2400, 0, {4166667, 8333334, 12500000, 16666667, 20833334, 25000000}},
      {2400, 1000, {4167667, 8334334, 12501000, 16667667, 20834334, 25001000}},
      {115200, 0, {86806, 173612, 260417, 347223, 434028, 520834}},
  };
  for (const Case& c : cases) {
    Screen screen;
    TerminalPlayback playback = screen.Play("A\x1b[1mB", c.baud, c.startNs);
    ASSERT_EQ(playback.Total(), 6);
    EXPECT_EQ(playback.NextMomentNs(), c.moments[0]);
    EXPECT_EQ(playback.EndNs(), c.moments.back());
    for (size_t i = 0; i < c.moments.size(); ++i) {
      EXPECT_FALSE(playback.AdvanceTo(c.moments[i] - 1));
      EXPECT_EQ(playback.Shown(), int32_t(i)) << c.baud << " baud: byte " << i << " a nanosecond early";
      EXPECT_TRUE(playback.AdvanceTo(c.moments[i]));
      EXPECT_EQ(playback.Shown(), int32_t(i + 1)) << c.baud << " baud: byte " << i << " at its moment";
      if (i == 4) {
        EXPECT_EQ(screen.Row(0), "A") << "B comes with the last byte";
      }
    }
    EXPECT_TRUE(playback.Done());
    EXPECT_EQ(playback.NextMomentNs(), kNever);
    EXPECT_EQ(screen.Row(0), "AB");
    EXPECT_EQ(screen.Attribute(1, 0), 0x0F);
  }
  // At once, everything shows when the playback starts.
  Screen screen;
  TerminalPlayback playback = screen.Play("A\x1b[1mB", kAtOnce, 5000);
  EXPECT_FALSE(playback.AdvanceTo(4999));
  EXPECT_TRUE(playback.AdvanceTo(5000));
  EXPECT_TRUE(playback.Done());
}

// 2400 baud is 240 characters a second: a 70 Hz frame gets 3 or 4 of them,
// never a burst, and the total is the file's length over the speed.
TEST(TerminalPlayback, NoBurstsAtTheFrameRate) {
  Screen screen;
  const std::string text(3000, 'x');
  TerminalPlayback playback = screen.Play(text, 2400);
  const double frameNs = 1e9 / 70.086;
  int32_t most = 0, fewest = 1000;
  for (int frame = 1; !playback.Done(); ++frame) {
    const int32_t before = playback.Shown();
    playback.AdvanceTo(int64_t(frame * frameNs));
    if (!playback.Done()) fewest = std::min(fewest, playback.Shown() - before);
    most = std::max(most, playback.Shown() - before);
  }
  EXPECT_EQ(most, 4);
  EXPECT_EQ(fewest, 3);
  EXPECT_EQ(playback.EndNs(), 12500000000) << "3000 bytes of 10 bits at 2400 bit/s";
}

// ESC[Ps1;Ps2*r changes the speed from the moment its last byte came; a key
// changes it from the moment it is pressed. "r" without "*" and a Ps1 above 1
// change nothing, ESC[*r lifts the limit.
TEST(TerminalPlayback, SpeedChangesFromTheFileAndFromKeys) {
  struct Case {
    std::string name, text;
    int32_t baud;
    int32_t baudAfter;
    int64_t lastMoment;  // of the final "D"
  };
  const Case cases[] = {
      {"to 2400", "AB\x1b[0;4*rCD", 300, 2400, 300000000 + 8333334},
      {"empty Ps1", "AB\x1b[;6*r.CD", 300, 9600, TransferNs(8, 300) + TransferNs(3, 9600)},
      {"no limit", "AB\x1b[1*r...CD", 300, kAtOnce, TransferNs(7, 300)},
      {"Ps1 of 2 is ignored", "AB\x1b[2;4*rCD", 300, 300, TransferNs(11, 300)},
      {"no star: a scrolling region", "AB\x1b[0;4.rCD", 300, 300, TransferNs(11, 300)},
      {"a code past the table", "AB\x1b[0;12*rCD", 300, 300, TransferNs(12, 300)},
  };
  for (const Case& c : cases) {
    Screen screen;
    TerminalPlayback playback = screen.Play(c.text, c.baud);
    playback.AdvanceTo(c.lastMoment - 1);
    EXPECT_FALSE(playback.Done()) << c.name;
    playback.AdvanceTo(c.lastMoment);
    EXPECT_TRUE(playback.Done()) << c.name;
    EXPECT_EQ(playback.Baud(), c.baudAfter) << c.name;
    EXPECT_EQ(screen.Row(0).substr(0, 2), "AB") << c.name;
    EXPECT_EQ(screen.Row(0).substr(screen.Row(0).size() - 2), "CD") << c.name << ": the sequence is not drawn";
  }

  // A key at 70 ms, after two bytes at 300 baud: the third comes a 2400 baud byte later.
  Screen screen;
  TerminalPlayback playback = screen.Play("ABCDE", 300);
  playback.AdvanceTo(70000000);
  ASSERT_EQ(playback.Shown(), 2);
  playback.SetBaud(2400, 70000000);
  EXPECT_EQ(playback.NextMomentNs(), 70000000 + 4166667);
  EXPECT_EQ(playback.EndNs(), 70000000 + 12500000);
  playback.SetBaud(kAtOnce, 71000000);
  EXPECT_TRUE(playback.AdvanceTo(71000000));
  EXPECT_TRUE(playback.Done());
}

// Skipping shows the end state at once, the same screen as played to the end.
TEST(TerminalPlayback, FinishGivesTheEndState) {
  const std::string text = "\x1b[2J\x1b[1;31mframe one\x1b[H\x1b[32mFRAME\x1b[5;3Hend";
  Screen played, skipped;
  TerminalPlayback a = played.Play(text, 1200);
  a.AdvanceTo(kNever - 1);
  TerminalPlayback b = skipped.Play(text, 1200);
  b.AdvanceTo(TransferNs(3, 1200));
  b.Finish();
  EXPECT_TRUE(b.Done());
  EXPECT_EQ(skipped.canvas.cells, played.canvas.cells);
  EXPECT_EQ(played.Row(0), "FRAME one");
  EXPECT_EQ(played.Row(4), "  end");
}

// The terminal's screen against the cells it must hold: text that runs past
// the last row scrolls the screen up (the new row in the current colours),
// the wrap on the last row scrolls too, a file that homes the cursor redraws
// in place, and nothing outside the screen's rows is ever written.
TEST(TerminalScreen, ScrollsAndRedrawsAsABbsTerminal) {
  struct Case {
    std::string name, text;
    std::vector<std::pair<int32_t, std::string>> rows;  // screen row, its characters
    int32_t attrRow = -1;
    uint8_t attribute = 0;  // of column 0 of attrRow
  };
  std::string thirty;
  for (int i = 1; i <= 30; ++i) thirty += "line " + std::to_string(i) + "\r\n";
  std::string wrapped = "\x1b[25;1H" + std::string(80, '=') + "X";
  const Case cases[] = {
      {"thirty lines", thirty, {{0, "line 7"}, {23, "line 30"}, {24, ""}}},
      {"the new row takes the colours", "top\x1b[25;1H\x1b[44mlast\n", {{0, ""}, {23, "last"}, {24, ""}}, 24, 0x17},
      {"the wrap on the last row", wrapped, {{23, std::string(80, '=')}, {24, "X"}}},
      {"no scroll above the last row",
       "\x1b[24;1H" + std::string(80, '-') + "Y",
       {{0, ""}, {23, std::string(80, '-')}, {24, "Y"}}},
      {"homing redraws in place", "\x1b[2Jaaaa\r\nbbbb\x1b[HAB\x1b[2;3HC", {{0, "ABaa"}, {1, "bbCb"}, {2, ""}}},
      {"2J clears the screen only", "xx\r\n\x1b[2Jyy", {{0, "yy"}, {1, ""}}},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.Play(c.text).Finish();
    for (const auto& [row, text] : c.rows) EXPECT_EQ(screen.Row(row), text) << c.name << ", row " << row;
    if (c.attrRow >= 0) {
      EXPECT_EQ(screen.Attribute(0, c.attrRow), c.attribute) << c.name;
    }
    EXPECT_TRUE(screen.OutsideUntouched()) << c.name;
  }
}

// An animation of three frames, each drawn over the last from the home
// position: the screen at the moment each frame's last byte came shows that
// frame, and a frame is never mixed with the next before its first byte.
TEST(TerminalScreen, AThreeFrameAnimation) {
  const std::vector<std::string> frames = {"\x1b[1;1H\x1b[31m(o  )\x1b[2;1H /|\\ ",
                                           "\x1b[1;1H\x1b[32m( o )\x1b[2;1H  |  ",
                                           "\x1b[1;1H\x1b[34m(  o)\x1b[2;1H \\|/ "};
  const std::vector<std::string> first = {"(o  )", "( o )", "(  o)"};
  const std::vector<std::string> second = {" /|\\", "  |", " \\|/"};
  const std::vector<uint8_t> colours = {0x04, 0x02, 0x01};
  std::string text = "\x1b[2J";
  std::vector<int32_t> ends;
  for (const std::string& frame : frames) {
    text += frame;
    ends.push_back(int32_t(text.size()));
  }
  Screen screen;
  TerminalPlayback playback = screen.Play(text, 2400);
  for (size_t f = 0; f < frames.size(); ++f) {
    playback.AdvanceTo(TransferNs(ends[f], 2400));
    ASSERT_EQ(playback.Shown(), ends[f]);
    EXPECT_EQ(screen.Row(0), first[f]) << "frame " << f;
    EXPECT_EQ(screen.Row(1), second[f]) << "frame " << f;
    EXPECT_EQ(screen.Attribute(1, 0), colours[f]) << "frame " << f;
    if (f + 1 < frames.size()) {
      playback.AdvanceTo(TransferNs(ends[f] + 8, 2400));  // the next frame's ESC[1;1H and colour only
      EXPECT_EQ(screen.Row(0), first[f]) << "frame " << f << " still, before the next one's first glyph";
    }
  }
}

TEST(TerminalPlayback, SpeedSteps) {
  EXPECT_EQ(FasterSpeed(300), 1200);
  EXPECT_EQ(FasterSpeed(4800), 9600) << "a speed a file asked for";
  EXPECT_EQ(FasterSpeed(115200), kAtOnce);
  EXPECT_EQ(FasterSpeed(kAtOnce), kAtOnce);
  EXPECT_EQ(SlowerSpeed(kAtOnce), 115200);
  EXPECT_EQ(SlowerSpeed(1200), 300);
  EXPECT_EQ(SlowerSpeed(300), 300);
  EXPECT_EQ(SlowerSpeed(76800), 57600);
  EXPECT_EQ(NextSpeedRound(kAtOnce), 300);
  EXPECT_EQ(NextSpeedRound(57600), 115200);
  EXPECT_EQ(NextSpeedRound(115200), kAtOnce);
}

}  // namespace
}  // namespace textscreen
