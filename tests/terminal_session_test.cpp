// The terminal host's drawing of a whole session, read back through a terminal
// emulator (libvterm) and compared cell for cell, character and colours, with
// the headless machine's text screen at the same moments: the music question,
// the intro's fades, the list, an ANSI piece scrolled, a resize, a terminal too
// small, and the exit's split-apart and fade.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/program.h"
#include "app/viewer_state.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "platform/output/png_writer.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_screen.h"
#include "tests/support/terminal_emulator.h"
#include "tests/support/test_folder.h"

namespace {

using platform::kTextColumns;
using platform::kTextRows;

constexpr uint8_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc, kDown = platform::kKeyDown,
                  kPgDn = platform::kKeyPgDn;
constexpr uint8_t kKeyN = 0x31;

// What the terminal host does at each displayed frame, on the headless clock:
// a frame drawn only when the display changed, fed to the emulator as one write.
struct TerminalSession {
  TerminalSession() {
    screen.Resize(kTextColumns, kTextRows);
    for (double ms = 0; ms < 25000; ms += 1000.0 / platform::kTextFrameHz)
      pc.host.ScheduleAction(ms, [this] { Present(); });
  }

  uint64_t Frame() { return platform::FrameAt(pc.machine.vga, pc.host.NowNs()); }

  void Present() {
    const platform::Vga& vga = pc.machine.vga;
    const uint64_t frame = Frame(), key = platform::DisplayKey(vga, frame);
    if (shown == key) return;
    shown = key;
    if (!screen.Fits()) return;
    std::string out;
    if (vga.mode != platform::VideoMode::kText80x25) {
      platform::Image image;
      platform::ComposeFrame(vga, frame, image);
      picture.Draw(image, screen.top(), screen.left(), out);
      term.Feed(out);
      screen.Invalidate();  // the picture covers the cells
      ++pictures;
      return;
    }
    screen.DrawText(vga, frame, out);
    term.Feed(out);
    largest = std::max(largest, out.size());
    if (out.size() > 2000 * 4) fullScreens.push_back(out.size());
  }

  void Resize(int columns, int rows) {
    screen.Resize(columns, rows);
    term.Resize(rows, columns);
    shown.reset();
    if (!screen.Fits()) {
      std::string out;
      screen.DrawTooSmall(out);
      term.Feed(out);
    }
  }

  // The emulator against the text screen, now.
  void Check(double atMs, const std::string& name) {
    pc.host.ScheduleAction(atMs, [this, name] {
      Present();
      ASSERT_EQ(pc.machine.vga.mode, platform::VideoMode::kText80x25) << name;
      EXPECT_EQ(tests::CompareWithTextScreen(term, screen.top(), screen.left(), pc.machine.vga, Frame()), "") << name;
      checked[name] = true;
    });
  }

  void Tap(double atMs, uint8_t scan, bool grey = false) { pc.host.ScheduleKey(atMs, scan, 50, grey); }

  platform::HeadlessPc pc;
  app::ViewerState state;
  platform::TerminalScreen screen{platform::ColourDepth::k24};
  platform::TerminalPicture picture{platform::PixelMode::kSymbols, platform::ColourDepth::k24};
  int pictures = 0;
  tests::TerminalEmulator term{kTextRows, kTextColumns};
  std::optional<uint64_t> shown;
  size_t largest = 0;
  std::vector<size_t> fullScreens;
  std::map<std::string, bool> checked;
};

TEST(TerminalSession, TheEmulatorShowsTheTextScreenCellForCell) {
  tests::TestFolder folder("terminal_session");
  std::filesystem::copy_file(KORVALE_DEMO_PACK, "korvale2.dat");
  TerminalSession s;

  s.Check(300, "the music question");
  s.pc.host.ScheduleAction(310, [&] {
    const platform::Vga& vga = s.pc.machine.vga;
    EXPECT_TRUE(s.term.CursorVisible());
    EXPECT_EQ(s.term.CursorRow(), vga.cursorRow);
    EXPECT_EQ(s.term.CursorColumn(), vga.cursorColumn);
  });
  s.Tap(500, kKeyN);
  // The intro picture in block characters: most cells of its 4:3 part show it.
  s.pc.host.ScheduleAction(3000, [&] {
    ASSERT_EQ(s.pc.machine.vga.mode, platform::VideoMode::kVesa640x480);
    int coloured = 0;
    for (int row = 0; row < kTextRows; ++row)
      for (int column = 7; column < 73; ++column) {
        const tests::EmulatorCell cell = s.term.Cell(row, column);
        coloured += cell.character != 0 && (cell.background != platform::Rgb{} || cell.foreground != platform::Rgb{});
      }
    EXPECT_GT(coloured, 25 * 66 / 2);
  });
  s.Check(6500, "the panel fading in");
  s.Check(8000, "the list");
  s.pc.host.ScheduleAction(8010, [&] {
    EXPECT_FALSE(s.term.CursorVisible());
    // The README's picture of the terminal host, from the emulator's cells.
    if (const char* path = std::getenv("KORVALE_TERMINAL_PICTURE")) {
      std::string error;
      EXPECT_TRUE(platform::WritePng(path, tests::EmulatorPicture(s.term, 0, 0, kTextRows, kTextColumns), error))
          << error;
    }
  });
  s.Tap(8100, kDown, true);
  s.Tap(8400, kDown, true);
  s.Tap(8700, kEnter);  // ANSI art
  s.Check(9200, "the art list");
  s.Tap(9300, kDown, true);
  s.Tap(9600, kDown, true);
  s.Tap(9900, kDown, true);
  s.Tap(10200, kEnter);  // Plazma
  s.Check(10800, "an ANSI piece");
  s.pc.host.ScheduleKey(10900, kDown, 500, true);  // held: it scrolls on
  s.Check(11100, "the piece scrolling");
  s.Check(11500, "the piece scrolled");
  s.Tap(11600, kPgDn, true);
  s.Check(12100, "the piece a page down");
  // The terminal grows: the screen moves to its middle and is drawn whole.
  s.pc.host.ScheduleAction(12400, [&] { s.Resize(100, 31); });
  s.Check(12500, "in a larger terminal");
  s.pc.host.ScheduleAction(12510, [&] {
    EXPECT_EQ(s.screen.top(), 3);
    EXPECT_EQ(s.screen.left(), 10);
  });
  // Too small: the terminal says how large it must be.
  s.pc.host.ScheduleAction(12600, [&] {
    s.Resize(70, 20);
    std::string rows;
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 35; ++column) {
        const char32_t c = s.term.Cell(row, column).character;
        rows += c ? char(c) : ' ';
      }
    EXPECT_EQ(rows, "Korvale2 needs at least 80 x 25    This terminal is 70 x 20           ");
  });
  s.pc.host.ScheduleAction(12800, [&] { s.Resize(80, 25); });
  s.Check(12900, "back to 80 x 25");
  s.Tap(13000, kEsc);
  s.Check(13600, "the art list again");
  s.Tap(13700, kEsc);  // the exit: the screen splits apart and fades
  for (int i = 0; i < 6; ++i) s.Check(13720 + i * 120, "the exit, step " + std::to_string(i));

  EXPECT_EQ(app::RunProgram(s.state), 0);
  s.Present();
  EXPECT_EQ(tests::CompareWithTextScreen(s.term, 0, 0, s.pc.machine.vga, s.Frame()), "") << "the credits";
  EXPECT_EQ(s.pc.host.TextRow(0).substr(0, 8), "Arts: Ke");
  EXPECT_EQ(s.checked.size(), 17u);
  EXPECT_GT(s.pictures, 20) << "the picture's fades";
  // A change of every cell (the fades) costs one write of under 40 KB.
  EXPECT_FALSE(s.fullScreens.empty());
  EXPECT_LT(s.largest, 40u * 1024);
  std::printf("full-screen frames: %zu, largest frame: %zu bytes\n", s.fullScreens.size(), s.largest);
}

}  // namespace
