// The pictures of ans-render against the display's own: the cells drawn
// straight to palette indices must show what ComposeFrame shows of the same
// VGA state, and a whole piece what the text screen shows a page at a time.
#include "tools/ans-render/piece.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/headless/headless_host.h"
#include "textscreen/ansi_interpreter.h"
#include "textscreen/sauce.h"
#include "textscreen/standard_ansi.h"
#include "tools/ans-render/cell_drawing.h"
#include "tools/ans-render/thumbnail.h"

namespace tools::ansrender {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// `art` with an end mark and a SAUCE record of ANSI art whose iCE flag is set.
std::string WithIceSauce(const std::string& art) {
  // A SAUCE record is the last 128 bytes of a file, so it follows the 0x1A that ends the art. The
  // offsets count from 0, and bit 0 of the flags byte at 105 is the iCE flag.
  std::string record(128, ' ');
  record.replace(0, 7, "SAUCE00");
  record[94] = 1;   // character data
  record[95] = 1;   // ANSI
  record[105] = 1;  // iCE colours
  return art + "\x1a" + record;
}

// Reads through libpng's simplified API, which expands palette pictures of any bit depth to 8-bit
// RGB, so pieces and RGB thumbnails decode alike. The format must be set before PNG_IMAGE_SIZE,
// which takes the bytes per pixel from it; a row stride of 0 means rows without padding.
bool DecodeRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  width = int(image.width);
  height = int(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// The composed RGBA picture without its alpha.
std::vector<uint8_t> Rgb(const platform::Image& image) {
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
  return rgb;
}

// The first differing pixel, or "" when the pictures are alike.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  // Steps by whole pixels of three bytes: at a width of 720, a difference at byte 2163 is pixel
  // 721 and comes out as "(1, 1)".
  for (size_t i = 0; i < a.size(); i += 3)
    if (std::memcmp(&a[i], &b[i], 3) != 0)
      return "(" + std::to_string(i / 3 % size_t(width)) + ", " + std::to_string(i / 3 / size_t(width)) + ")";
  return "";
}

// Each case turns one VGA state into a picture twice, through ComposeFrame and through DrawCellRow
// with TextPalette. The two are compared as RGB, so what counts is the colour shown and not the
// index behind it.
TEST(CellDrawing, ShowsWhatTheDisplayComposesOfTheSameTextScreen) {
  struct Case {
    const char* name;
    bool blink, lineGraphics, ownFont, ownPalette;
  };
  const Case cases[] = {
      {"bright backgrounds", false, true, false, false},
      {"blinking, first phase", true, true, false, false},
      {"no line graphics", false, false, false, false},
      {"loaded font", false, true, true, false},
      {"attribute palette and DAC changed", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Vga vga;
    // 0x2000 sets the bit of the cursor's start line that hides it, so no cursor lies over the
    // composed cells.
    vga.SetCursorShape(0x2000);
    vga.SetBlink(c.blink);
    // Bit 2 of the mode register makes codes 0xC0 to 0xDF repeat their eighth dot in the ninth;
    // with it cleared, their ninth dot is background like that of other codes.
    if (!c.lineGraphics) vga.attribute[0x10] &= ~0x04;
    if (c.ownFont) {
      std::vector<uint8_t> font(platform::kFontSize);
      // Line l of glyph g becomes (113 * g + 151 * l) mod 256, so the 256 glyphs all differ.
      // Without i / 16 the factor of g would be 112 and the glyphs would repeat every 16 codes.
      for (size_t i = 0; i < font.size(); ++i) font[i] = uint8_t(i * 151 + i / 16);
      vga.LoadFont(font.data(), font.size());
    }
    if (c.ownPalette) {
      // A colour passes through both tables: colour 0 picks DAC entry 5, which the next loop sets
      // to {5, 58, 25}. The mask keeps the choice within the 64 entries filled there.
      for (int i = 0; i < 16; ++i) vga.attribute[size_t(i)] = uint8_t((i * 11 + 5) & 0x3F);
      for (int i = 0; i < 64; ++i) vga.dac[size_t(i)] = {uint8_t(i), uint8_t(63 - i), uint8_t(i * 5 % 64)};
    }
    // Every character with every attribute, in a pattern that puts each next to others.
    for (int i = 0; i < platform::kTextMemorySize / 2; ++i) {
      vga.textMemory[size_t(i) * 2] = uint8_t(i);
      // i / 256 moves the attribute on by one with each round of the characters: cell 0 is
      // character 0 with attribute 0, cell 256 is character 0 with attribute 1.
      vga.textMemory[size_t(i) * 2 + 1] = uint8_t(i * 7 + i / 256);
    }
    platform::Image composed;
    platform::ComposeFrame(vga, 0, composed);

    const TextCells text = VgaTextCells(vga, vga.textMemory.data(), platform::kTextRows);
    const auto palette = TextPalette(vga);
    ASSERT_EQ(text.DotsPerRow(), composed.width);
    std::vector<uint8_t> lines(size_t(text.DotsPerRow()) * 16), drawn;
    for (int row = 0; row < text.rows; ++row) {
      DrawCellRow(text, row, lines.data());
      for (uint8_t index : lines) drawn.insert(drawn.end(), palette[index].begin(), palette[index].end());
    }
    EXPECT_EQ(FirstDifference(drawn, Rgb(composed), composed.width), "");
  }
}

// The picture of a piece as the text screen shows it: drawn on the viewer's
// canvas, copied to the screen 25 rows at a time and composed.
std::vector<uint8_t> ThroughTheScreen(const std::vector<uint8_t>& art, PieceKind kind, int rows,
                                      const std::vector<uint8_t>& font) {
  // Repeats the steps of DrawPiece by hand and clears with FillRect, so the comparison also covers
  // the direct cell writes of Clear in piece.cpp. A change to how DrawPiece sets up a kind has to
  // be made here as well.
  platform::HeadlessPc pc;
  platform::Vga& vga = pc.machine.vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  vga.SetCursorShape(0x2000);
  if (!font.empty()) vga.LoadFont(font.data(), font.size());
  textscreen::TextCanvas canvas;
  canvas.Init(80, CanvasRows(kind) - 50);
  const int32_t size = int32_t(art.size());
  if (kind == PieceKind::Text) {
    canvas.FillRect(0, 0, 79, canvas.height - 1, 15, 8);
    canvas.MoveTo(0, 0);
    // Filling the canvas leaves lastUsedRow at the bottom row; without this reset a short text
    // would count as a canvas full of rows.
    canvas.lastUsedRow = 0;
    for (int32_t i = 0; i < textscreen::ContentSize(art.data(), size); ++i) canvas.PutChar(art[size_t(i)]);
  } else {
    canvas.FillRect(0, 0, 79, canvas.height - 1, 0, 0);
    canvas.MoveTo(0, 0);
    if (kind == PieceKind::Ansi) {
      textscreen::RenderAnsi(art.data(), size, canvas, 0, 0);
    } else {
      textscreen::Sauce sauce;
      const bool ice = textscreen::ReadSauce(art.data(), size, sauce) && sauce.IceColours();
      // The drawing happens inside this condition, so it has to stay the first operand: with !ice
      // in front, a piece with the iCE flag would never be drawn.
      if (!textscreen::RenderStandardAnsi(art.data(), size, canvas, 0, 0).brightBackgrounds && !ice) vga.SetBlink(true);
    }
  }
  if (rows == 0) rows = canvas.lastUsedRow + 1;
  std::vector<uint8_t> rgb;
  platform::Image page;
  for (int first = 0; first < rows; first += 25) {
    vga.textMemory.fill(0);
    // A negative scroll brings canvas row `first` to the top of the screen: -25 shows rows 25 to
    // 49.
    canvas.scrollY = -first;
    canvas.ShowRect(0, 0, 79, canvas.height - 1);
    platform::ComposeFrame(vga, 0, page);
    const std::vector<uint8_t> pageRgb = Rgb(page);
    // A row of cells is 720 * 16 * 3 = 34560 bytes. The last page is cut to the rows left: of 30
    // rows, the second page adds min(25, 5) = 5.
    rgb.insert(rgb.end(), pageRgb.begin(), pageRgb.begin() + std::ptrdiff_t(std::min(25, rows - first)) * 720 * 16 * 3);
  }
  return rgb;
}

TEST(RenderPiece, WritesWhatTheTextScreenShowsOfThePiece) {
  std::string tall;
  // Sixty line feeds put the blinking text that a case appends on the 61st row, so that piece
  // takes three screens.
  for (int i = 0; i < 60; ++i)
    tall += "\x1b[" + std::to_string(30 + i % 8) + ";" + std::to_string(40 + i % 5) + "m\xdb\xc4 row\r\n";
  std::string wide;
  // Ninety characters run past column 80, all from 0xC0 to 0xDF, where the ninth dot repeats the
  // eighth. The font's 0xA5 has its lowest bit set, so that ninth dot is lit.
  for (int i = 0; i < 90; ++i) wide += char(0xC0 + i % 32);
  const std::vector<uint8_t> font(platform::kFontSize, 0xA5);
  struct Case {
    const char* name;
    std::string art;
    PieceKind kind;
    int rows;
    bool ownFont;
  };
  // Between them the cases reach the three kinds drawn on a canvas, both ways of choosing the row
  // count, and each way to settle blinking: left on, turned off by the piece's own request, or
  // turned off by its SAUCE flag.
  const Case cases[] = {
      {"own ANSI, used rows", "\x1b[1;33mHi\r\n\r\n\x1b[5;44mthird", PieceKind::Ansi, 0, false},
      {"own ANSI, more rows than used", "\x1b[1;33mHi", PieceKind::Ansi, 30, false},
      {"standard, blinking, 60 rows", tall + "\x1b[5;41;33m blink ", PieceKind::StandardAnsi, 0, false},
      {"standard, bright backgrounds asked", "\x1b[?33h\x1b[5;41;33m bright \x1b[0m", PieceKind::StandardAnsi, 0,
       false},
      {"standard, iCE flag", WithIceSauce("\x1b[5;41;33m bright \x1b[0m"), PieceKind::StandardAnsi, 0, false},
      {"standard, line drawing past column 80", wide, PieceKind::StandardAnsi, 0, true},
      {"text up to its end mark", "a text\r\n\ttab\x1a\r\nafter", PieceKind::Text, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> art = Bytes(c.art);
    PieceOptions options;
    options.kind = c.kind;
    options.rows = c.rows;
    if (c.ownFont) options.font = font;
    const std::string path = ::testing::TempDir() + "/piece.png";
    std::string error;
    // The thumbnail path may be empty because thumbnailWidth is 0 and the path is then not opened.
    ASSERT_TRUE(RenderPiece(art, options, path, "", error)) << error;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodeRgb(path, width, height, rgb));
    const std::vector<uint8_t> shown = ThroughTheScreen(art, c.kind, c.rows, options.font);
    EXPECT_EQ(size_t(width) * size_t(height) * 3, shown.size());
    EXPECT_EQ(FirstDifference(rgb, shown, width), "");
  }
}

TEST(RenderPiece, WritesTheThumbnailBesideAtMostThePicturesWidth) {
  const std::vector<uint8_t> art = Bytes("\x1b[1;33mfour\r\nrows\r\nof\r\ntext");
  // Four rows make a picture of 720 x 64. At 180 wide the height is (64 * 180 + 360) / 720 = 16;
  // 5000 is cut to 720 by WriteCells, as Thumbnail::Open itself would refuse it.
  for (const auto& [asked, width, height] : {std::tuple{180, 180, 16}, std::tuple{5000, 720, 64}}) {
    PieceOptions options;
    options.thumbnailWidth = asked;
    const std::string path = ::testing::TempDir() + "/with_thumbnail.png";
    const std::string thumbnail = ::testing::TempDir() + "/with_thumbnail.thumb.png";
    std::string error;
    ASSERT_TRUE(RenderPiece(art, options, path, thumbnail, error)) << error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodeRgb(thumbnail, w, h, rgb));
    EXPECT_EQ(w, width) << asked;
    EXPECT_EQ(h, height) << asked;
  }
}

TEST(Thumbnail, AveragesTheAreaEachPixelCovers) {
  // 3 x 2 pixels into 2 x 1: each copy pixel takes 1.5 columns of both lines.
  const std::vector<platform::Rgb8> palette = {{0, 0, 0}, {255, 255, 255}, {90, 30, 0}};
  const uint8_t lines[] = {1, 1, 2, 0, 2, 2};
  const std::string path = ::testing::TempDir() + "/thumb.png";
  Thumbnail thumbnail;
  std::string error;
  ASSERT_TRUE(thumbnail.Open(path, 3, 2, 2, palette, error)) << error;
  thumbnail.AddLines(lines, 2);
  ASSERT_TRUE(thumbnail.Commit(error)) << error;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(DecodeRgb(path, width, height, rgb));
  ASSERT_EQ(width, 2);
  ASSERT_EQ(height, 1);
  // Left, red: (255 + 255 / 2 on line 0, 0 + 90 / 2 on line 1) / 3 = 142.5, rounded up.
  const uint8_t want[] = {143, 133, 128, 118, 68, 43};
  EXPECT_EQ(rgb, std::vector<uint8_t>(std::begin(want), std::end(want)));
}

TEST(Thumbnail, KeepsTheProportionsAndRefusesToGrow) {
  EXPECT_EQ(ThumbnailHeight(720, 400, 180), 100);
  EXPECT_EQ(ThumbnailHeight(720, 16, 20), 1);  // 0.44 lines: still one
  EXPECT_EQ(ThumbnailHeight(720, 32000, 160), 7111);
  Thumbnail thumbnail;
  std::string error;
  // The empty palette does not matter here: the width is refused before the palette is read or the
  // file opened.
  EXPECT_FALSE(thumbnail.Open(::testing::TempDir() + "/big.png", 720, 16, 721, {}, error));
  EXPECT_NE(error.find("721 pixels wide"), std::string::npos) << error;
}

}  // namespace
}  // namespace tools::ansrender
