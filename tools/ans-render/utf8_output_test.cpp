// ans-render --utf8 read back through a terminal emulator: every cell's
// character and colours as the viewer's screen shows the piece.
#include "tools/ans-render/utf8_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless_host.h"
#include "tests/support/terminal_emulator.h"
#include "tests/support/test_scene_pack.h"
#include "textscreen/sauce.h"
#include "textscreen/standard_ansi.h"

namespace {

namespace fs = std::filesystem;
using platform::ColourDepth;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a terminal gets from `cat`: the tty turns each line feed into CR LF.
std::string AsTtyWritesIt(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

int RunTool(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Utf8Output : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("ans_render_utf8_" + std::to_string(getpid()));
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }
  fs::path work_;
};

// All 256 codes as one screen: each reaches the terminal as one character that
// stands in its own cell (none is a control, none takes two cells), with its
// colours.
TEST_F(Utf8Output, EveryCodeIsOneCharacterInItsCell) {
  platform::HeadlessPc pc;
  platform::Vga& vga = pc.machine.vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  for (int i = 0; i < platform::kTextColumns * platform::kTextRows; ++i) {
    vga.textMemory[size_t(i) * 2] = uint8_t(i);
    vga.textMemory[size_t(i) * 2 + 1] = uint8_t(i * 7 + 1);
  }
  platform::TextCells cells;
  platform::ReadTextCells(vga, cells);
  const std::string text = tools::CellsAsUtf8({cells.begin(), cells.end()}, ColourDepth::k24);
  tests::TerminalEmulator term(platform::kTextRows + 1, platform::kTextColumns);
  term.Feed(AsTtyWritesIt(text));
  EXPECT_EQ(tests::CompareWithTextScreen(term, 0, 0, vga, 0, true), "");
  EXPECT_EQ(term.CursorRow(), platform::kTextRows);
  EXPECT_EQ(term.CursorColumn(), 0);
  EXPECT_EQ(term.TakeReplies(), "") << "the text made the terminal answer";
}

// A few pieces drawn by ans-render --utf8, each compared page by page with the
// text screen that the viewer shows for it: blinking cells, iCE colours, a SAUCE
// record that must not come along, a piece taller than the screen, 16 colours.
TEST_F(Utf8Output, PiecesReadBackAsTheViewerShowsThem) {
  struct Case {
    const char* name;
    std::string art;
    const char* colours;
    bool ice;
  } cases[] = {
      {"blink", "\x1b[2;10H\x1b[1;33;44mHello\x1b[5;41m blink \x1b[0m \xb0\xb1\xb2\xdb\xc9\xcd\xbb", "24", false},
      {"ice", "\x1b[?33h\x1b[5;1;37;41m bright \x1b[0m\x1b[5;44m\xdc\xdf" + tests::SauceRecord("Ice", "", "", "", 1, 1),
       "24", true},
      {"sauce", "\x1b[36mwith a record" + tests::SauceRecord("Titled", "Ornik", "KRV", "19960501", 1, 0), "24", false},
      {"tall", tests::TallPiece(40), "24", false},
      {"sixteen", tests::TallPiece(12) + "\x1b[1;31m\x03\x04\x05\x06\x1b[0;7m rev ", "16", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = work_ / (std::string(c.name) + ".ans"), out = work_ / (std::string(c.name) + ".txt");
    std::ofstream(in, std::ios::binary) << c.art;
    ASSERT_EQ(RunTool(std::string(ANS_RENDER) + " " + in.string() + " " + out.string() +
                      " --utf8 --standard --colours " + c.colours),
              0);
    const std::string text = ReadFile(out);
    EXPECT_EQ(text.find("SAUCE"), std::string::npos);
    EXPECT_EQ(text.find("Titled"), std::string::npos);

    // The viewer's drawing of the piece, a screen at a time.
    platform::HeadlessPc pc;
    platform::Vga& vga = pc.machine.vga;
    vga.SetTextMode();
    vga.SetBlink(!c.ice);
    textscreen::TextCanvas canvas;
    canvas.Init(platform::kTextColumns, textscreen::kStandardItemRows - 50);
    canvas.FillRect(0, 0, 79, canvas.height - 1, 0, 0);
    canvas.MoveTo(0, 0);
    textscreen::RenderStandardAnsi(reinterpret_cast<const uint8_t*>(c.art.data()), int32_t(c.art.size()), canvas, 0, 0);
    const int rows = canvas.lastUsedRow + 1;
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), rows);

    tests::TerminalEmulator term(rows + 1, platform::kTextColumns);
    if (std::string(c.colours) == "16") term.UseVgaColours();
    term.Feed(AsTtyWritesIt(text));
    for (int first = 0; first < rows; first += platform::kTextRows) {
      vga.textMemory.fill(0);
      canvas.scrollY = -first;
      canvas.ShowRect(0, 0, 79, canvas.height - 1);
      // Rows past the piece are compared with the blank rows under the emulator's text.
      EXPECT_EQ(tests::CompareWithTextScreen(term, first, 0, vga, 0, true), "") << "rows from " << first;
      if (rows - first < platform::kTextRows) break;
    }
    canvas.Done();
  }
}

TEST_F(Utf8Output, StandardOutputAndErrors) {
  const fs::path in = work_ / "piece.ans", out = work_ / "piece.txt";
  std::ofstream(in, std::ios::binary) << "\x1b[1;32mgreen\x1b[0m";
  ASSERT_EQ(RunTool(std::string(ANS_RENDER) + " " + in.string() + " " + out.string() + " --utf8"), 0);
  ASSERT_EQ(RunTool(std::string(ANS_RENDER) + " " + in.string() + " - --utf8 > " + (work_ / "stdout.txt").string()), 0);
  EXPECT_EQ(ReadFile(work_ / "stdout.txt"), ReadFile(out));
  EXPECT_NE(ReadFile(out).find("\x1b[0;38;2;85;255;85;48;2;0;0;0mgreen"), std::string::npos);
  EXPECT_EQ(RunTool(std::string(ANS_RENDER) + " " + in.string() + " - --utf8 --colours 8 2>/dev/null"), 2);
  EXPECT_EQ(RunTool(std::string(ANS_RENDER) + " " + in.string() + " - --utf8 --colours 2>/dev/null"), 2);
}

}  // namespace
