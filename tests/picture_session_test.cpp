// Pictures of a folder pack in a whole headless run: opened from the list onto the
// picture screen, fitted, at full size and scrolled, a damaged one with its note,
// the music playing on (and switched by F2), and the text screen, font and palette
// as they were after.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/viewer_state.h"
#include "formats/gif_encoder.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "programs/map_pack.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"

namespace {

using tests::FilledRgb;
using tests::RgbPixels;

// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the pack is mapped.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// 1280 x 960: red on the left, blue on the right, a black and white checkerboard
// in the top left 4 x 4 and a green 10 x 10 in the bottom right corner.
std::vector<uint8_t> BigPng() {
  // At twice the screen's 640 x 480 in both directions, the picture is halved when fitted and
  // scrolls by up to 640 and 480 at full size, which makes each expected pixel easy to work out.
  RgbPixels rgb = FilledRgb(1280, 960, 255, 0, 0);
  for (uint32_t y = 0; y < 960; ++y)
    for (uint32_t x = 640; x < 1280; ++x) rgb.Set(x, y, 0, 0, 255);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      const uint8_t v = (x + y) % 2 ? 255 : 0;
      rgb.Set(x, y, v, v, v);
    }
  for (uint32_t y = 950; y < 960; ++y)
    for (uint32_t x = 1270; x < 1280; ++x) rgb.Set(x, y, 0, 255, 0);
  return tests::EncodePng(rgb);
}

// 64 x 48 in four colours, a 16-pixel-wide band of each.
std::vector<uint8_t> SmallGif() {
  formats::GifImage image;
  image.width = 64;
  image.height = 48;
  // Four RGB triples in multiples of 4, which a 6-bit colour level holds without loss. The screen
  // stretches them: 252 is level 63 and shows as 255, 128 is level 32 and shows as 130.
  image.colours = {0, 0, 0, 252, 128, 0, 0, 64, 252, 252, 252, 252};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) image.pixels.push_back(uint8_t(x / 16));
  return formats::EncodeGif(image);
}

using Rgb = std::array<uint8_t, 3>;
// Four bytes a pixel, row by row; alpha is dropped. There is no range check, so x and y must lie
// within the image.
Rgb PixelAt(const platform::Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

// What a moment of the run showed.
struct Seen {
  bool picture = false;  // the picture mode
  platform::Image screen;
  std::string text;
  decltype(platform::Vga::textMemory) textMemory{};
  std::array<std::array<uint8_t, 3>, 256> dac{};
  std::array<uint8_t, platform::kFontSize> font{};
  uint8_t modeControl = 0;
};

TEST(PictureSession, PicturesOfAFolderPack) {
  tests::TestFolder folder("picture_session");
  std::filesystem::create_directory("pack");
  std::vector<uint8_t> bad = BigPng();
  // Half the bytes leave the start of the PNG intact, so it is still listed as a picture and the
  // damage shows only on opening it.
  bad.resize(bad.size() / 2);
  WriteFile("pack/BAD.PNG", bad);
  WriteFile("pack/BIG.PNG", BigPng());
  WriteFile("pack/SMALL.GIF", SmallGif());

  platform::HeadlessPc pc;
  app::ViewerState state;
  std::string error;
  ASSERT_TRUE(programs::MapPack("pack", pc.machine.dos, state, "test", error)) << error;
  ASSERT_EQ(state.ForeignPictures.size(), 3u);
  pc.host.TypeWhenAsked("y");
  size_t oplWrites = 0;
  // Counts the writes to the sound chip. A count that grows between two looks is the sign that
  // music is playing.
  pc.machine.set_opl_write_observer([&oplWrites](uint8_t, uint8_t) { ++oplWrites; });

  std::map<std::string, Seen> seen;
  std::map<std::string, size_t> writes;
  auto look = [&](double ms, const std::string& name) {
    pc.host.ScheduleAction(ms, [&, name] {
      Seen& s = seen[name];
      s.picture = pc.machine.vga.mode == platform::VideoMode::kVesa640x480;
      s.screen = pc.host.Screenshot();
      s.text = pc.host.TextScreenDump();
      s.textMemory = pc.machine.vga.textMemory;
      s.dac = pc.machine.vga.dac;
      s.font = pc.machine.vga.font;
      // Register 10h of the VGA's attribute controller, the mode control: it holds the graphics
      // and blink bits, which a return from the picture mode has to restore.
      s.modeControl = pc.machine.vga.attribute[0x10];
      writes[name] = oplWrites;
    });
  };
  auto tap = [&](double ms, uint8_t key, bool grey = true) { pc.host.ScheduleKey(ms, key, 50, grey); };

  tap(12100, platform::kKeyDown);
  // Taken after Down, so that the selected row is the same as on the return; "back" is compared
  // with it pixel by pixel.
  look(12250, "before big");
  tap(12300, platform::kKeyEnter, false);  // BIG.PNG
  look(13000, "fitted");
  tap(13100, platform::kKeyEnter, false);
  look(13400, "full");
  tap(13500, platform::kKeyEnd);
  // End has gone to the bottom; Right is down until 14700 ms, so the look at 15000 finds the view
  // at its limit, 640 across and 480 down.
  pc.host.ScheduleKey(13700, platform::kKeyRight, 1000, true);  // held: to the right edge
  look(15000, "corner");
  tap(15100, platform::kKeyEsc, false);
  look(15800, "back");
  tap(15900, platform::kKeyUp);
  tap(16100, platform::kKeyEnter, false);  // BAD.PNG
  look(16800, "bad");
  tap(16850, platform::kKeyF2, false);  // the music switches while the picture shows
  tap(16900, platform::kKeyEsc, false);
  tap(17600, platform::kKeyDown);
  tap(17800, platform::kKeyDown);
  // A second reference is needed because F2 has changed the panel and the selection has moved
  // since "before big".
  look(17950, "before small");
  tap(18000, platform::kKeyEnter, false);  // SMALL.GIF
  look(18700, "small");
  tap(18800, platform::kKeyEsc, false);
  look(19500, "back again");
  tap(19600, platform::kKeyEsc, false);

  EXPECT_EQ(app::RunProgram(state), 0);

  // Must come before the lookups by name below, since those would add a blank entry for a name
  // that was never taken.
  ASSERT_EQ(seen.size(), 9u);
  for (const char* name : {"fitted", "full", "corner", "bad", "small"}) EXPECT_TRUE(seen[name].picture) << name;
  const platform::Image& fitted = seen["fitted"].screen;
  ASSERT_EQ(fitted.width, 640);
  ASSERT_EQ(fitted.height, 480);
  EXPECT_EQ(PixelAt(fitted, 100, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(fitted, 500, 300), (Rgb{0, 0, 255}));
  // The green corner starts at 1270, 950; halved it covers 635 to 639 across and 475 to 479 down.
  // The next check is the pixel just outside it.
  EXPECT_EQ(PixelAt(fitted, 639, 479), (Rgb{0, 255, 0})) << "the corner shrunk to 5 x 5";
  EXPECT_EQ(PixelAt(fitted, 634, 474), (Rgb{0, 0, 255}));
  const platform::Image& full = seen["full"].screen;
  EXPECT_EQ(PixelAt(full, 0, 0), (Rgb{0, 0, 0})) << "the checkerboard at full size";
  EXPECT_EQ(PixelAt(full, 1, 0), (Rgb{255, 255, 255}));
  // Column 639 is the last red one, as blue starts at 640.
  EXPECT_EQ(PixelAt(full, 639, 479), (Rgb{255, 0, 0})) << "the left half only";
  const platform::Image& corner = seen["corner"].screen;
  EXPECT_EQ(PixelAt(corner, 639, 479), (Rgb{0, 255, 0})) << "End, then Right held to the edge";
  // With the view at 640, 480 this is the picture's 1270, 950, the first green pixel; 629, 469 is
  // 1269, 949, still blue.
  EXPECT_EQ(PixelAt(corner, 630, 470), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(corner, 629, 469), (Rgb{0, 0, 255}));
  EXPECT_GT(writes["corner"], writes["fitted"]) << "the music plays on";

  const platform::Image& damaged = seen["bad"].screen;
  // In the whole picture, fitted, this point would be 640, 400 and blue, so black means nothing of
  // the damaged one was drawn here.
  EXPECT_EQ(PixelAt(damaged, 320, 200), (Rgb{0, 0, 0}));
  // Counting white pixels in the last 16 rows finds the note without tying the test to its wording
  // or the shapes of its letters.
  size_t white = 0;
  for (int y = 464; y < 480; ++y)
    for (int x = 0; x < 640; ++x) white += PixelAt(damaged, x, y) == Rgb{255, 255, 255};
  EXPECT_GT(white, 200u) << "the note in the last rows";

  const platform::Image& small = seen["small"].screen;
  EXPECT_EQ(PixelAt(small, 0, 47), (Rgb{0, 0, 0})) << "the GIF's black, above the picture: 640 x 480 at 10 times";
  // Ten screen pixels to one of the GIF: 200 / 10 = 20, in the second band (16 to 31).
  EXPECT_EQ(PixelAt(small, 200, 240), (Rgb{255, 130, 0}));
  EXPECT_EQ(PixelAt(small, 639, 479), (Rgb{255, 255, 255}));

  // Byte offsets of row 16 and row 17, column 16, at two bytes a cell; adding 1 gives the
  // attribute. The text dump below has 81 characters a row instead, 80 and a line end.
  const size_t f1Cell = (16 * 80 + 16) * 2, f2Cell = (17 * 80 + 16) * 2;
  EXPECT_EQ(seen["before big"].text.substr(17 * 81 + 16, 6), "msx.F2");
  EXPECT_EQ(seen["before big"].textMemory[f1Cell + 1], 0x1B) << "F1's module plays";
  EXPECT_EQ(seen["before small"].textMemory[f2Cell + 1], 0x1B) << "the panel shows F2's module, chosen meanwhile";
  EXPECT_EQ(seen["before small"].textMemory[f1Cell + 1], 0x19);

  // Each return to the list is compared with the look taken just before its picture was opened.
  // Cells, colours, font, mode register and final pixels are compared separately, so a failure
  // tells which of them was not restored.
  for (const auto& [after, before] : {std::pair{"back", "before big"}, std::pair{"back again", "before small"}}) {
    const Seen& a = seen[after];
    const Seen& b = seen[before];
    EXPECT_FALSE(b.picture) << before;
    EXPECT_FALSE(a.picture) << after;
    EXPECT_TRUE(a.text == b.text) << after << ": the text screen as it was\n" << a.text << "\n" << b.text;
    EXPECT_TRUE(a.dac == b.dac) << after;
    EXPECT_TRUE(a.font == b.font) << after;
    EXPECT_EQ(a.modeControl, b.modeControl) << after;
    EXPECT_TRUE(a.screen.rgba == b.screen.rgba) << after;
  }
  const std::vector<std::string> titles = pc.host.Titles();
  // Seven in all: one for each of the three openings, one for the switch to full size and one for
  // each of the three returns. The indices below rely on it.
  ASSERT_EQ(titles.size(), 7u);
  EXPECT_EQ(titles[0], "BIG.PNG, 1280 x 960, fitted to 640 x 480");
  EXPECT_EQ(titles[1], "BIG.PNG, 1280 x 960, full size");
  EXPECT_EQ(titles[2], "");
  EXPECT_EQ(titles[3].substr(0, 22), "BAD.PNG: damaged PNG: ") << titles[3];
  EXPECT_EQ(titles[5], "SMALL.GIF, 64 x 48, fitted to 640 x 480");
}

}  // namespace
