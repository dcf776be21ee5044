// The streamed PNG decoded again by libpng: the same pixels for each kind of
// image, and nothing left behind when a picture is cut short.
#include "platform/output/png_stream.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

struct Decoded {
  int width = 0, height = 0, depth = 0, colourType = -1;
  std::vector<uint8_t> rgb;
};

// Reads the file twice: libpng's simplified reader expands all kinds of image to RGB, which hides
// the stored depth and colour type, so these are taken from the raw bytes.
bool Decode(const std::string& path, Decoded& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  out.width = int(image.width);
  out.height = int(image.height);
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format, so the format has to be set first.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return false;
  // The header's depth and colour type, as written.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // The signature (8 bytes), the IHDR chunk's length and type (8) and the width and height (8)
  // come first, which puts the depth at byte 24 and the colour type at byte 25.
  uint8_t head[26];
  const bool read = file && std::fread(head, 1, sizeof head, file) == sizeof head;
  if (file) std::fclose(file);
  out.depth = head[24];
  out.colourType = head[25];
  return read;
}

// The test for leftovers searches for this prefix, so the two must change together.
std::string TempPath(const std::string& name) { return ::testing::TempDir() + "/png_stream_" + name; }

// One picture to write, and the depth and colour type its header should then show.
struct Case {
  const char* name;
  int width, height, colours;  // colours 0: RGB
  int linesPerCall;
  int depth, colourType;
};

// The widths are chosen around the packing's steps of 16 and 8 pixels: some lines end in a partial
// byte, some are shorter than one step, and 720 divides evenly.
TEST(PngStream, DecodesToThePixelsWrittenForEachKindOfImage) {
  const Case cases[] = {
      {"16 colours, odd width, 4 bits", 9, 5, 16, 2, 4, 3},
      {"3 colours, narrower than 8 pixels, 2 bits", 3, 2, 3, 1, 2, 3},
      {"5 colours, 4 bits", 720, 3, 5, 3, 4, 3},
      {"4 colours, 2 bits, 3 of a byte's 4 pixels at the end", 11, 3, 4, 2, 2, 3},
      {"2 colours, 1 bit, 5 of a byte's 8 at the end", 13, 4, 2, 3, 1, 3},
      {"1 colour, 1 bit", 720, 2, 1, 2, 1, 3},
      {"17 colours, 8 bits", 33, 4, 17, 1, 8, 3},
      {"256 colours", 300, 7, 256, 7, 8, 3},
      {"RGB", 5, 6, 0, 4, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rgb8> palette;
    // The green value differs for each index up to 255, so a wrongly packed index shows as a wrong
    // colour.
    for (int i = 0; i < c.colours; ++i) palette.push_back({uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13)});
    const int bytesPerPixel = c.colours ? 1 : 3;
    std::vector<uint8_t> pixels(size_t(c.width) * c.height * bytesPerPixel);
    // Indices are taken modulo the number of colours, so they stay inside the palette; RGB bytes
    // run through all values.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = uint8_t(c.colours ? (i * 31 + i / 7) % size_t(c.colours) : i * 37);
    const std::string path = TempPath("kinds.png");
    PngStream png;
    std::string error;
    ASSERT_TRUE(png.Open(path, c.width, c.height, palette, error)) << error;
    // The last call may be shorter: 5 lines at 2 a call go as 2, 2 and 1.
    for (int y = 0; y < c.height; y += c.linesPerCall)
      png.WriteLines(&pixels[size_t(y) * c.width * bytesPerPixel], std::min(c.linesPerCall, c.height - y));
    ASSERT_TRUE(png.Commit(error)) << error;

    Decoded decoded;
    ASSERT_TRUE(Decode(path, decoded));
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    // The pixels alone would not show a palette stored at a greater depth than needed.
    EXPECT_EQ(decoded.depth, c.depth);
    EXPECT_EQ(decoded.colourType, c.colourType);
    for (size_t i = 0; i < size_t(c.width) * c.height; ++i) {
      const uint8_t* want = c.colours ? palette[pixels[i]].data() : &pixels[i * 3];
      ASSERT_EQ(decoded.rgb[i * 3], want[0]) << "pixel " << i;
      ASSERT_EQ(decoded.rgb[i * 3 + 1], want[1]) << "pixel " << i;
      ASSERT_EQ(decoded.rgb[i * 3 + 2], want[2]) << "pixel " << i;
    }
  }
}

// A picture larger than one IDAT chunk of compressed bytes, of noise.
TEST(PngStream, ManyChunksOfCompressedBytesMakeOnePicture) {
  const int width = 1000, height = 400;
  std::vector<uint8_t> pixels(size_t(width) * height * 3);
  uint32_t seed = 1;
  // The top byte is used because the low bits of such a generator repeat after a few steps. Noise
  // hardly shrinks, so 1,200,000 bytes fill many chunks of 65,536.
  for (uint8_t& p : pixels) p = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
  const std::string path = TempPath("noise.png");
  PngStream png;
  std::string error;
  ASSERT_TRUE(png.Open(path, width, height, {}, error)) << error;
  png.WriteLines(pixels.data(), height);
  ASSERT_TRUE(png.Commit(error)) << error;
  Decoded decoded;
  ASSERT_TRUE(Decode(path, decoded));
  EXPECT_EQ(decoded.rgb, pixels);
}

// The height is 3, so 2 lines are too few and 4 too many.
TEST(PngStream, APictureCutShortOrTooLongLeavesNoFile) {
  for (const int lines : {2, 4}) {
    const std::string path = TempPath("short.png");
    // A file left by an earlier run would make the check for existence fail.
    std::filesystem::remove(path);
    PngStream png;
    std::string error;
    ASSERT_TRUE(png.Open(path, 4, 3, std::vector<Rgb8>(2), error)) << error;
    // Enough for the longer case: 4 lines of 4 pixels.
    const std::vector<uint8_t> pixels(16, 1);
    png.WriteLines(pixels.data(), lines);
    EXPECT_FALSE(png.Commit(error));
    EXPECT_NE(error.find(std::to_string(lines) + " lines drawn of its 3"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    // The temporary name is hidden, a dot before the final name. `png` is still alive here, so
    // Commit itself must have removed the file, not the destructor.
    for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir()))
      EXPECT_NE(entry.path().filename().string().rfind(".png_stream_short.png.", 0), 0u) << "left behind";
  }
}

TEST(PngStream, RefusesWhatItCannotWrite) {
  std::string error;
  PngStream empty;
  EXPECT_FALSE(empty.Open(TempPath("empty.png"), 0, 3, {}, error));
  EXPECT_NE(error.find("0 x 3"), std::string::npos) << error;
  PngStream colours;
  EXPECT_FALSE(colours.Open(TempPath("colours.png"), 2, 2, std::vector<Rgb8>(257), error));
  PngStream folder;
  // The size is valid here, so the refusal comes from the OutputFile's check of the path.
  EXPECT_FALSE(folder.Open(::testing::TempDir(), 2, 2, {}, error));
  EXPECT_NE(error.find("a directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
