// ShowRect: every clip and reject case, checked cell by cell against the screen.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/headless/headless_host.h"
#include "textscreen/text_canvas.h"

namespace textscreen {
namespace {

// Runs a table of rectangles through ShowRect and checks the whole 80 x 25 screen after each one.
// Every canvas cell holds its own column and row, and the screen is prefilled with a marker, so
// one comparison per cell catches a wrong source, a wrong target and a write outside the expected
// area. Each case gets a fresh machine and canvas.
constexpr uint8_t kUntouched = 0xEE;

// Corners are inclusive. A request may have them reversed, but an expected screen rectangle must
// be in order, since the check compares against x1 and y1 as lower bounds.
struct Rect {
  int x1, y1, x2, y2;
};

struct ShowCase {
  std::string name;
  int width, rows;  // canvas size passed to Resize
  int scrollX, scrollY;
  Rect request;
  // Needed because an empty Rect is {0, 0, 0, 0}, which would otherwise mean that cell 0,0 is
  // written.
  bool writes;
  Rect screen;  // the screen cells written, when `writes`
};

TEST(ShowRect, ClipsToCanvasAndScreen) {
  // A screen position is the canvas position plus the scroll offset. At scrollY -160, canvas rows
  // 160-174 land on screen rows 0-14. With y1 at 225 and scrollY -210 the row would fall on screen
  // row 15, so only the canvas limit rejects it.
  const std::vector<ShowCase> cases = {
      {"panel view shows rows 0-24", 80, 225, 0, 0, {0, 0, 79, 174}, true, {0, 0, 79, 24}},
      {"item top shows rows 25-49", 80, 225, 0, -25, {0, 0, 79, 174}, true, {0, 0, 79, 24}},
      {"scrolled to the end of the shown rows", 80, 225, 0, -160, {0, 0, 79, 174}, true, {0, 0, 79, 14}},
      {"scrolled past the shown rows", 80, 225, 0, -200, {0, 0, 79, 174}, false, {}},
      {"scrolled down by 10", 80, 225, 0, 10, {0, 0, 79, 24}, true, {0, 10, 79, 24}},
      {"corners in reverse order", 80, 225, 0, 0, {79, 24, 0, 0}, true, {0, 0, 79, 24}},
      {"music panel area", 80, 225, 0, 0, {16, 15, 22, 18}, true, {16, 15, 22, 18}},
      {"x1 beyond the canvas", 80, 225, 0, 0, {80, 0, 90, 5}, false, {}},
      {"negative corner is clipped", 80, 225, 0, 0, {-5, -5, 3, 3}, true, {0, 0, 3, 3}},
      {"y1 beyond the canvas", 80, 225, 0, -210, {0, 225, 79, 230}, false, {}},
      {"rows below the screen", 80, 225, 0, 0, {0, 25, 79, 30}, false, {}},
      {"rect above the screen", 80, 225, 0, -25, {0, 0, 79, 20}, false, {}},
      {"left of the screen", 80, 225, -10, 0, {0, 0, 9, 5}, false, {}},
      {"right of the screen", 80, 225, 5, 0, {75, 0, 79, 0}, false, {}},
      {"shifted right", 80, 225, 5, 0, {0, 0, 79, 24}, true, {5, 0, 79, 24}},
      {"shifted left", 80, 225, -3, 0, {0, 0, 79, 24}, true, {0, 0, 76, 24}},
      {"widest request", 80, 225, 0, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true, {0, 0, 79, 24}},
      {"extreme scroll", 80, 225, 0, INT_MIN, {0, 0, 79, 224}, false, {}},
      {"odd canvas width keeps its stride", 13, 7, 2, 3, {0, 0, 12, 6}, true, {2, 3, 14, 9}},
      {"canvas wider than the screen", 100, 30, -15, 0, {0, 0, 99, 29}, true, {0, 0, 79, 24}},
  };
  for (const ShowCase& test : cases) {
    SCOPED_TRACE(test.name);
    platform::HeadlessPc pc;
    auto& screen = pc.machine.vga.textMemory;
    // The marker is 238, above every column and row number these canvases hold (at most 99 and
    // 224), so it cannot pass for a copied cell.
    screen.fill(kUntouched);
    TextCanvas canvas;
    canvas.Init(80, 175);
    canvas.Resize(test.width, test.rows);
    for (int y = 0; y < canvas.height; ++y)
      for (int x = 0; x < canvas.width; ++x) {
        canvas.cells[size_t(y * canvas.width + x) * 2] = uint8_t(x);
        canvas.cells[size_t(y * canvas.width + x) * 2 + 1] = uint8_t(y);
      }
    canvas.scrollX = test.scrollX;
    canvas.scrollY = test.scrollY;
    canvas.ShowRect(test.request.x1, test.request.y1, test.request.x2, test.request.y2);

    int mismatches = 0;
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) {
        const bool inside = test.writes && column >= test.screen.x1 && column <= test.screen.x2 &&
                            row >= test.screen.y1 && row <= test.screen.y2;
        const uint8_t wantChar = inside ? uint8_t(column - test.scrollX) : kUntouched;
        // The subtraction runs only for cells inside the expected area; with scrollY at INT_MIN it
        // would overflow, and that case writes nothing.
        const uint8_t wantAttr = inside ? uint8_t(row - test.scrollY) : kUntouched;
        const size_t at = size_t(row * 80 + column) * 2;
        // The counter rises only on a mismatch, and just the first three are described, so one
        // wrong offset does not print up to 2000 failures.
        if ((screen[at] != wantChar || screen[at + 1] != wantAttr) && mismatches++ < 3)
          ADD_FAILURE() << "screen cell " << column << "," << row << " holds " << int(screen[at]) << "/"
                        << int(screen[at + 1]) << ", expected " << int(wantChar) << "/" << int(wantAttr);
      }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(canvas.scrollY, test.scrollY) << "ShowRect changes no canvas field";
  }
}

}  // namespace
}  // namespace textscreen
