// The exit effect: frames at the documented distances, begin/end pairing, clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "platform/headless/headless_host.h"
#include "textscreen/text_canvas.h"

namespace textscreen {
namespace {

// The canvas cell whose contents a screen cell should show.
struct Source {
  int x, y;
};
using Expected = std::function<std::optional<Source>(int x, int y)>;  // nullopt: a black zero cell

// Every cell of rows 0-24 differs from every other and from a zero cell.
TextCanvas PanelCanvas() {
  TextCanvas canvas;
  canvas.Init(80, 175);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      // Adding 1 keeps both bytes nonzero: cell 0,0 holds 1,1 and cell 79,24 holds 80,25, so a
      // cell's bytes tell where it came from.
      canvas.cells[size_t(y * 80 + x) * 2] = uint8_t(x + 1);
      canvas.cells[size_t(y * 80 + x) * 2 + 1] = uint8_t(y + 1);
    }
  return canvas;
}

// Returns the full number of wrong cells but reports just the first three, so a badly wrong frame
// does not flood the log. Reported coordinates have the 1 taken off again, so a zero cell reads as
// -1,-1.
int CheckScreen(const platform::Vga& vga, const Expected& expected) {
  int mismatches = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      const std::optional<Source> source = expected(x, y);
      const uint8_t wantChar = source ? uint8_t(source->x + 1) : 0;
      const uint8_t wantAttr = source ? uint8_t(source->y + 1) : 0;
      const size_t at = size_t(y * 80 + x) * 2;
      if ((vga.textMemory[at] != wantChar || vga.textMemory[at + 1] != wantAttr) && mismatches++ < 3)
        ADD_FAILURE() << "screen cell " << x << "," << y << " shows source " << int(vga.textMemory[at]) - 1 << ","
                      << int(vga.textMemory[at + 1]) - 1;
    }
  return mismatches;
}

struct FrameCase {
  std::string name;
  float t;
  Expected expected;
};

TEST(SplitApart, FramesAtTheDocumentedDistances) {
  auto black = [](int, int) -> std::optional<Source> { return std::nullopt; };
  const std::vector<FrameCase> cases = {
      {"t = 0 is the screen itself", 0.0f,
       [](int x, int y) {
         return Source{x, y};
       }},
      {"t = -0 draws distance 0", -0.0f,
       [](int x, int y) {
         // -0.0f < 0.0f is false, so this draws a frame instead of beginning the effect again.
         return Source{x, y};
       }},
      {"t = 1/63 moves one column", 1.0f / 63.0f,
       [](int x, int y) {
         // 50/63 rounds to 1 column and 25/63 to 0 rows. The left-moving copy is drawn last and
         // covers columns 0-78; column 79 keeps source column 78 from the right-moving one.
         return x < 79 ? Source{x + 1, y} : Source{78, y};
       }},
      {"t = 0.5 rounds 12.5 rows to 12", 0.5f,
       [](int x, int y) {
         // The distances are 25 columns and 12 rows. Later copies overwrite earlier ones, so the
         // up-left copy owns columns 0-54 and rows 0-12, and the others show where it does not
         // reach.
         const int sx = x <= 54 ? x + 25 : x - 25;
         return Source{sx, y <= 12 ? y + 12 : y - 12};
       }},
      {"t = 61/63 leaves the corner rows", 61.0f / 63.0f,
       [](int x, int y) -> std::optional<Source> {
         // The distances are 48 columns and 24 rows: each copy keeps one row of 32 columns,
         // leaving columns 32-47 black between them.
         if ((y != 0 && y != 24) || (x >= 32 && x <= 47)) return std::nullopt;
         return Source{x < 32 ? x + 48 : x - 48, y == 0 ? 24 : 0};
       }},
      {"t = 62/63 is black", 62.0f / 63.0f, black},
      {"t = 1 is black", 1.0f, black},
      {"t = 1000 is black", 1000.0f, black},
  };
  for (const FrameCase& test : cases) {
    SCOPED_TRACE(test.name);
    platform::HeadlessPc pc;
    // A filler that no expected cell contains, so a frame that failed to write its black cells
    // would show up.
    pc.machine.vga.textMemory.fill(0xEE);
    TextCanvas canvas = PanelCanvas();
    const std::vector<uint8_t> before = canvas.cells;
    canvas.SplitApart(-1.0f);
    // 80 x 25 cells of two bytes each.
    ASSERT_EQ(canvas.frameBuffer.size(), 4000u);
    canvas.SplitApart(test.t);
    EXPECT_EQ(CheckScreen(pc.machine.vga, test.expected), 0);
    EXPECT_EQ(canvas.cells, before) << "the canvas is only read";
    canvas.SplitApart(1001.0f);
    EXPECT_TRUE(canvas.frameBuffer.empty());
  }
}

TEST(SplitApart, DrawsOnlyBetweenBeginAndEnd) {
  platform::HeadlessPc pc;
  auto& screen = pc.machine.vga.textMemory;
  screen.fill(0xEE);
  TextCanvas canvas = PanelCanvas();
  canvas.SplitApart(0.0f);
  canvas.SplitApart(1001.0f);
  // CopyShifted writes to frameBuffer directly, so it needs its own check that the buffer is
  // there.
  canvas.CopyShifted(0, 0, 0, 0, 79, 24);
  EXPECT_EQ(screen[0], 0xEE) << "no begin: nothing drawn";

  // Any negative t begins the effect, and any t above 1000 ends it; 1000 itself still draws.
  canvas.SplitApart(-5.0f);
  canvas.SplitApart(1000.5f);
  EXPECT_TRUE(canvas.frameBuffer.empty()) << "1000.5 ends the effect";
  canvas.SplitApart(0.0f);
  EXPECT_EQ(screen[0], 0xEE) << "after the end: nothing drawn";
  canvas.SplitApart(std::nanf(""));
  EXPECT_EQ(screen[0], 0xEE);

  canvas.SplitApart(-1.0f);
  // The buffer exists this time, so the NaN test alone has to stop the drawing.
  canvas.SplitApart(std::nanf(""));
  EXPECT_EQ(screen[0], 0xEE) << "NaN is no distance";
}

TEST(SplitApart, TheOutroSequenceEndsBlack) {
  platform::HeadlessPc pc;
  TextCanvas canvas = PanelCanvas();
  canvas.SplitApart(-1.0f);
  int lastNonBlack = -1;
  for (int n = 0; n >= -63; --n) {
    // For n = 0 the division gives -0, which must draw distance 0 and not restart the effect.
    canvas.SplitApart(float(n) / -63.0f);
    for (int i = 0; i < platform::kTextMemorySize; ++i)  // the 25 rows the mode shows
      if (pc.machine.vga.textMemory[size_t(i)]) lastNonBlack = -n;
  }
  canvas.SplitApart(1001.0f);
  // At 61/63 the rows move by 24 and one is still visible; at 62/63, 24.6 rounds to 25 and all
  // four copies are off the screen.
  EXPECT_EQ(lastNonBlack, 61);
}

// dx, dy is where the block's top left corner lands; sx0, sy0 to sx1, sy1 is the source block,
// both corners included.
struct ShiftCase {
  std::string name;
  int dx, dy, sx0, sy0, sx1, sy1;
  Expected expected;
};

TEST(CopyShifted, ClipsToTheScreen) {
  const std::vector<ShiftCase> cases = {
      {"whole screen", 0, 0, 0, 0, 79, 24,
       [](int x, int y) {
         return Source{x, y};
       }},
      {"a block inside", 10, 5, 2, 3, 4, 4,
       [](int x, int y) -> std::optional<Source> {
         // Source columns 2-4 land on 10-12 and rows 3-4 on 5-6, hence the offsets of 8 and 2.
         if (x < 10 || x > 12 || y < 5 || y > 6) return std::nullopt;
         return Source{x - 8, y - 2};
       }},
      {"clipped at the top left", -3, -2, 0, 0, 9, 9,
       [](int x, int y) -> std::optional<Source> {
         // The ten columns land on -3 to 6 and the ten rows on -2 to 7; the part below zero is cut
         // and the source start moves along by 3 and 2.
         if (x > 6 || y > 7) return std::nullopt;
         return Source{x + 3, y + 2};
       }},
      {"clipped at the bottom right", 75, 22, 0, 0, 79, 24,
       [](int x, int y) -> std::optional<Source> {
         if (x < 75 || y < 22) return std::nullopt;
         return Source{x - 75, y - 22};
       }},
      {"wholly right", 80, 0, 0, 0, 79, 24, [](int, int) { return std::optional<Source>(); }},
      {"wholly below", 0, 25, 0, 0, 79, 24, [](int, int) { return std::optional<Source>(); }},
      {"wholly left", -80, 0, 0, 0, 79, 24, [](int, int) { return std::optional<Source>(); }},
      {"wholly above", 0, -25, 0, 0, 79, 24, [](int, int) { return std::optional<Source>(); }},
  };
  for (const ShiftCase& test : cases) {
    SCOPED_TRACE(test.name);
    platform::HeadlessPc pc;
    TextCanvas canvas = PanelCanvas();
    canvas.SplitApart(-1.0f);
    canvas.CopyShifted(test.dx, test.dy, test.sx0, test.sy0, test.sx1, test.sy1);
    pc.machine.vga.textMemory.fill(0);
    // CopyShifted fills frameBuffer without presenting it, so the test copies it to text memory
    // for CheckScreen to read.
    std::copy(canvas.frameBuffer.begin(), canvas.frameBuffer.end(), pc.machine.vga.textMemory.begin());
    EXPECT_EQ(CheckScreen(pc.machine.vga, test.expected), 0);
  }
}

TEST(CopyShifted, ReadsOnlyTheCellsTheCanvasHas) {
  platform::HeadlessPc pc;
  TextCanvas canvas;
  canvas.Init(10, 0);  // 10 x 50 cells, 1000 bytes: less than one screen
  std::fill(canvas.cells.begin(), canvas.cells.end(), uint8_t(0x5A));
  canvas.SplitApart(-1.0f);
  canvas.SplitApart(0.0f);
  const auto& screen = pc.machine.vga.textMemory;
  // The source is read in rows of 80 cells, so 1000 bytes fill six screen rows and 20 cells of the
  // seventh, up to byte 999.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0x5A), 1000);
  EXPECT_EQ(screen[999], 0x5A);
  EXPECT_EQ(screen[1000], 0);
  // Row 3 reads from byte -80, so its first 40 cells are skipped and the rest are copied; rows 0-2
  // lie wholly before the cells.
  canvas.CopyShifted(0, 0, -40, -3, 39, 21);  // a source before the first cell
  // The source offset is far past the last cell, so the byte count turns negative and nothing is
  // copied.
  canvas.CopyShifted(0, 0, INT32_MAX - 10, 0, INT32_MAX, 24);
  canvas.SplitApart(1001.0f);
}

}  // namespace
}  // namespace textscreen
