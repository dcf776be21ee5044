// The picture screen: mode set, window changes, sheared plain images, interlaced row order.
#include "picture/picture_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "tests/support/test_gif.h"

namespace picture {
namespace {

using tests::kUntouched;

// A machine already in the picture mode with each frame byte set to a marker, so a test can tell
// pixels that were written from those left alone, and a screen with its fields at their defaults.
// The mode is set directly on the card, without InitPictureMode and its wait for a retrace.
struct ScreenHarness {
  ScreenHarness() {
    pc.machine.vga.SetVesaMode();
    std::fill(frame().begin(), frame().end(), kUntouched);
  }
  std::vector<uint8_t>& frame() { return pc.machine.vga.frameMemory; }
  platform::HeadlessPc pc;
  PictureScreen screen;
};

// A value per (data row, column) that differs between neighbouring rows and columns.
uint8_t Mark(int dataRow, int column) { return uint8_t((dataRow * 13 + column * 7) % 251); }

TEST(PictureScreen, InitPictureModeClearsTheFrameAndBlacksOutAtARetrace) {
  platform::HeadlessPc pc;
  // The frame, the card's window and the screen's own record of it all start off wrong, so the
  // zeros checked below have to come from InitPictureMode.
  std::fill(pc.machine.vga.frameMemory.begin(), pc.machine.vga.frameMemory.end(), 9);
  pc.machine.vga.SelectWindow(3);
  PictureScreen screen;
  screen.currentWindow = 3;
  screen.InitPictureMode();
  EXPECT_EQ(pc.machine.vga.mode, platform::VideoMode::kVesa640x480);
  EXPECT_EQ(pc.machine.vga.window, 0);
  EXPECT_EQ(screen.currentWindow, 0);
  EXPECT_TRUE(std::all_of(pc.machine.vga.frameMemory.begin(), pc.machine.vga.frameMemory.end(),
                          [](uint8_t b) { return b == 0; }));
  for (const auto& entry : pc.machine.vga.dac) EXPECT_EQ(entry, (std::array<uint8_t, 3>{0, 0, 0}));
  // The colours went black at the start of a retrace, the first one after time 0:
  // its first whole ns.
  const double frameNs = 1e9 / platform::kPictureFrameHz;
  EXPECT_EQ(pc.host.NowNs(), int64_t(frameNs) + 1);
}

TEST(PictureScreen, PlainImageFillsTheFrameWindowByWindow) {
  ScreenHarness h;
  h.screen.ResetFrame();
  h.screen.BeginImage(640, 480, false);
  std::vector<std::pair<uint32_t, uint16_t>> windowChanges;  // (pixel, window)
  uint16_t window = h.pc.machine.vga.window;
  for (uint32_t k = 0; k < 640 * 480; ++k) {
    h.screen.PutPixelLinear(Mark(int(k / 640), int(k % 640)));
    // The initial window is not recorded. The assignment inside the pair stores the new window as
    // it is noted, so one change gives one entry.
    if (h.pc.machine.vga.window != window) windowChanges.push_back({k, window = h.pc.machine.vga.window});
  }
  // Window w begins at pixel w x 65,536. The 307,200 pixels end before window 5 would start at
  // 327,680.
  const std::vector<std::pair<uint32_t, uint16_t>> expected = {{65536, 1}, {131072, 2}, {196608, 3}, {262144, 4}};
  EXPECT_EQ(windowChanges, expected);
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (h.frame()[size_t(y * 640 + x)] != Mark(y, x) && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
}

TEST(PictureScreen, PlainImagesAreShearedAndRunPastTheFrame) {
  struct Case {
    std::string name;
    uint16_t width, height;
    uint32_t pixels;
  } cases[] = {
      {"320 x 200: two image rows on each of the top 100 screen rows", 320, 200, 320 * 200},
      {"641 x 3: rows run on one pixel into the next", 641, 3, 641 * 3},
      {"more pixels than the frame holds: the rest is dropped", 640, 480, 640 * 480 + 70000},
  };
  // Width and height go to BeginImage but must not matter: pixel k is expected at frame offset k.
  // The period of 253 does not divide 65,536, so a pixel put one window off would hold the wrong
  // value.
  for (const Case& c : cases) {
    ScreenHarness h;
    h.screen.ResetFrame();
    h.screen.BeginImage(c.width, c.height, false);
    for (uint32_t k = 0; k < c.pixels; ++k) h.screen.PutPixelLinear(uint8_t(k % 253));
    int wrong = 0;
    for (uint32_t offset = 0; offset < uint32_t(platform::kFrameSize); ++offset) {
      const uint8_t expected = offset < c.pixels ? uint8_t(offset % 253) : kUntouched;
      if (h.frame()[offset] != expected && wrong++ < 3) ADD_FAILURE() << c.name << ": frame offset " << offset;
    }
    // The offset goes on counting past the frame although the writes are dropped: 377,200 in the
    // last case.
    EXPECT_EQ(h.screen.frameOffset, c.pixels) << c.name;
  }
}

// The GIF interlace order: rows 0, 8, 16 ..., then 4, 12 ..., then 2, 6 ..., then 1, 3 ...
std::vector<int> InterlaceOrder(int height) {
  std::vector<int> rows;
  // A pass whose first row is past the image adds nothing: a height of 3 gives 0, 2, 1, since the
  // second pass would start at row 4. A height of 13 gives 0, 8, 4, 12, 2, 6, 10, 1, 3, 5, 7, 9,
  // 11.
  for (auto [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (int row = first; row < height; row += step) rows.push_back(row);
  return rows;
}

TEST(PictureScreen, InterlacedRowsGoWhereTheirPassPutsThem) {
  struct Case {
    std::string name;
    uint16_t width, height;
    std::vector<int> screenRows;  // screen row of data row 0, 1, 2 ...
  } cases[] = {
      {"640 x 480", 640, 480, InterlaceOrder(480)},
      {"100 x 100: the left 100 columns, the rest of each row kept", 100, 100, InterlaceOrder(100)},
      {"3 rows: rows 0, 2, 1", 3, 3, {0, 2, 1}},
      {"1 row: row 0 and nothing else", 5, 1, {0}},
      {"odd width and height", 7, 13, InterlaceOrder(13)},
      // Past the four passes comes pass 5, every row from row 0, and then pass 5 again.
      {"3 rows with seven rows of data", 4, 3, {0, 2, 1, 0, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    h.screen.ResetFrame();
    h.screen.BeginImage(c.width, c.height, true);
    // The expected frame is built alongside the drawing. It starts out all marker, so columns
    // right of a narrow image are checked to be unchanged, and a row drawn again in pass 5
    // replaces what was expected there before.
    std::vector<uint8_t> expected(platform::kFrameSize, kUntouched);
    for (size_t dataRow = 0; dataRow < c.screenRows.size(); ++dataRow)
      for (int x = 0; x < c.width; ++x) {
        h.screen.PutPixelInterlaced(Mark(int(dataRow), x));
        expected[size_t(c.screenRows[dataRow] * 640 + x)] = Mark(int(dataRow), x);
      }
    int wrong = 0;
    for (size_t offset = 0; offset < expected.size(); ++offset)
      if (h.frame()[offset] != expected[offset] && wrong++ < 3)
        ADD_FAILURE() << c.name << ": column " << offset % 640 << ", row " << offset / 640 << " holds "
                      << int(h.frame()[offset]) << ", not " << int(expected[offset]);
  }
}

TEST(PictureScreen, InterlacedRowsPastTheFrameAreDropped) {
  // Rows 480 to 489 lie past the frame: the window write drops them, in every
  // pass, and the rows above keep what their own pass put there.
  ScreenHarness h;
  h.screen.ResetFrame();
  h.screen.BeginImage(640, 490, true);
  const std::vector<int> order = InterlaceOrder(490);
  for (int screenRow : order)
    for (int x = 0; x < 640; ++x) h.screen.PutPixelInterlaced(Mark(screenRow, x));
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (h.frame()[size_t(y * 640 + x)] != Mark(y, x) && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(h.pc.machine.vga.window, (order.back() * 640 + 639) >> 16);
}

TEST(PictureScreen, InterlacedRowsOfAFullScreenImage) {
  const std::vector<int> order = InterlaceOrder(480);
  struct Case {
    int dataRow;  // counted from 1
    int screenRow;
  } cases[] = {{1, 0}, {2, 8}, {61, 4}, {121, 2}, {241, 1}, {480, 479}};
  // Passes 1 and 2 have 60 rows each, pass 3 has 120 and pass 4 has 240, so the passes start at
  // data rows 1, 61, 121 and 241.
  for (const Case& c : cases) EXPECT_EQ(order[size_t(c.dataRow - 1)], c.screenRow) << "data row " << c.dataRow;

  // The window follows the rows: the last row of pass 1 (472) lies in window 4,
  // the first of pass 2 (4) in window 0 again.
  ScreenHarness h;
  h.screen.ResetFrame();
  h.screen.BeginImage(640, 480, true);
  // These are all 60 rows of pass 1. The step to the next row is taken only when another pixel
  // arrives, so the window is still that of row 472.
  for (int x = 0; x < 640 * 60; ++x) h.screen.PutPixelInterlaced(1);
  EXPECT_EQ(h.pc.machine.vga.window, 4);
  h.screen.PutPixelInterlaced(3);
  EXPECT_EQ(h.pc.machine.vga.window, 0);
  EXPECT_EQ(h.frame()[4 * 640], 3);
}

TEST(PictureScreen, StringsAtOnceLandAsPixelByPixel) {
  // Strings of 1 to 1025 pixels cross window boundaries and row ends inside them.
  struct Case {
    std::string name;
    uint16_t width, height;
    bool interlaced;
    uint32_t pixels;
    uint32_t startOffset;  // a later image starts where the one before ended
  } cases[] = {
      {"plain, past the frame", 640, 480, false, 640 * 480 + 5000, 0},
      {"plain, a later image from mid-window", 77, 3, false, 70000, 65000},
      {"interlaced 100 x 100", 100, 100, true, 100 * 100, 0},
      {"interlaced, wider and taller than the frame, into pass 5", 641, 481, true, 641 * 481 + 641 * 700, 0},
      {"interlaced, width 0: one endless row", 0, 2, true, 400000, 0},
      {"interlaced, a later image from mid-window", 33, 9, true, 33 * 9 * 3, 131000},
  };
  struct Result {
    std::vector<uint8_t> frame;
    uint16_t window;
    PictureScreen screen;
  };
  // With width 0 the last column is 65535, which a 16-bit column never passes, so the image stays
  // one row and the column wraps to 0. With width 641, column 640 falls on column 0 of the next
  // screen row, so rows overwrite each other and their order shows in the frame.
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(c.pixels);
    for (uint32_t k = 0; k < c.pixels; ++k) pixels[k] = uint8_t(k % 241);
    auto draw = [&](bool atOnce) {
      ScreenHarness h;
      h.screen.ResetFrame();
      // This has to follow ResetFrame, which sets the offset to 0. Window 0 is left selected, so
      // the interlaced case starting at 131,000 has to move to window 1 by itself.
      h.screen.frameOffset = c.startOffset;
      h.screen.BeginImage(c.width, c.height, c.interlaced);
      // The fixed seed gives the same string lengths on every run. Each is 1 to 1025 pixels, cut
      // to what is left, and a length of 1 goes through the single-pixel writer.
      uint32_t random = 7;
      for (uint32_t at = 0; at < c.pixels;) {
        random = random * 1664525u + 1013904223u;
        const uint32_t n = atOnce ? std::min(c.pixels - at, 1 + (random >> 8) % 1025) : 1;
        if (c.interlaced)
          n == 1 ? h.screen.PutPixelInterlaced(pixels[at]) : h.screen.PutPixelsInterlaced(&pixels[at], n);
        else
          n == 1 ? h.screen.PutPixelLinear(pixels[at]) : h.screen.PutPixelsLinear(&pixels[at], n);
        at += n;
      }
      return Result{h.frame(), h.pc.machine.vga.window, h.screen};
    };
    const Result single = draw(false), strings = draw(true);
    EXPECT_EQ(single.frame, strings.frame) << c.name;
    EXPECT_EQ(single.window, strings.window) << c.name;
    EXPECT_EQ(single.screen.currentWindow, strings.screen.currentWindow) << c.name;
    EXPECT_EQ(single.screen.frameOffset, strings.screen.frameOffset) << c.name;
    EXPECT_EQ(single.screen.pass, strings.screen.pass) << c.name;
    EXPECT_EQ(single.screen.row, strings.screen.row) << c.name;
    EXPECT_EQ(single.screen.column, strings.screen.column) << c.name;
  }
}

}  // namespace
}  // namespace picture
