// The intro picture: drawn while black, then the two fades frame by frame.
#include "picture/intro_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "formats/gif_encoder.h"
#include "picture/gif_decoder.h"
#include "picture/palette.h"
#include "picture/picture_screen.h"
#include "platform/headless/headless_host.h"
#include "tests/support/test_archive.h"

namespace picture {
namespace {

using Dac = std::array<std::array<uint8_t, 3>, 256>;
using formats::EncodeGif;
using formats::GifImage;

const double kFrameMs = 1000.0 / platform::kPictureFrameHz;

// 16 colours whose components differ and reach both ends of the range.
GifImage SixteenColours() {
  GifImage image;
  image.width = 640;
  image.height = 480;
  for (int i = 0; i < 16; ++i)
    image.colours.insert(image.colours.end(), {uint8_t(i * 17), uint8_t(255 - i * 16), uint8_t((i * 97) % 256)});
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) image.pixels.push_back(uint8_t((x / 40 + y / 30) % 16));
  return image;
}

Dac Uniform(uint8_t v) {
  Dac dac;
  for (auto& entry : dac) entry = {v, v, v};
  return dac;
}

// The DAC as `palette` with every component shifted by `offset`, clamped.
Dac Shifted(const Palette& palette, int offset) {
  Dac dac;
  for (size_t i = 0; i < 768; ++i) dac[i / 3][i % 3] = ClampDac(int16_t(palette[i] + offset));
  return dac;
}

struct Shown {
  Dac dac;
  int frames;
};

class IntroPictureTest : public ::testing::Test {
 protected:
  void TearDown() override { archive_.Close(); }

  void OpenArchive(const std::vector<archive::PackEntry>& entries) { archive_.Open(tests::MapArchive(pc_, entries)); }

  // Both operations, with the DAC looked at just after each retrace, 0.1 ms into
  // every frame from the one in which the colours went black; the result is the
  // run of frames each colour state was shown for.
  std::vector<Shown> ShowAndFade() {
    for (int f = 1; f < 320; ++f)
      pc_.host.ScheduleAction(f * kFrameMs + 0.1, [this] { shown_.push_back(pc_.machine.vga.dac); });
    ShowIntroPicture(picture_, archive_);
    drawn_ = pc_.machine.vga.frameMemory;
    dacAfterShow_ = pc_.machine.vga.dac;
    FadeIntroPicture(picture_.PicturePalette);
    pc_.host.WaitUntil(int64_t(320 * kFrameMs * 1e6));
    std::vector<Shown> runs;
    for (const Dac& dac : shown_) {
      if (runs.empty() || runs.back().dac != dac)
        runs.push_back({dac, 1});
      else
        ++runs.back().frames;
    }
    return runs;
  }

  // Runs `from`, `from` + 1 ... of one frame each show the steps `first` to `last` of a fade.
  void ExpectSteps(const std::vector<Shown>& runs, size_t from, int first, int last, int offsetOfStep0,
                   const std::string& fade) {
    ASSERT_GE(runs.size(), from + size_t(last - first + 1)) << fade;
    for (int i = first; i <= last; ++i) {
      const Shown& run = runs[from + size_t(i - first)];
      EXPECT_EQ(run.dac, Shifted(picture_.PicturePalette, offsetOfStep0 + i)) << fade << " step " << i;
      EXPECT_EQ(run.frames, 1) << fade << " step " << i;
    }
  }

  platform::HeadlessPc pc_;
  PictureState picture_;  // the program's, as at its start
  archive::ResourceArchive archive_;
  std::vector<Dac> shown_;
  std::vector<uint8_t> drawn_;
  Dac dacAfterShow_{};
};

TEST_F(IntroPictureTest, DrawnUnseenThenFadedInHeldAndFadedToWhite) {
  const GifImage image = SixteenColours();
  OpenArchive({{"OTHER.AGF", {1, 2, 3}}, {"SLONCE.AGF", EncodeGif(image)}});
  const std::vector<Shown> runs = ShowAndFade();

  EXPECT_EQ(pc_.machine.vga.mode, platform::VideoMode::kVesa640x480);
  EXPECT_EQ(drawn_, image.pixels);
  EXPECT_EQ(dacAfterShow_, Uniform(0));
  for (int i = 0; i < 16 * 3; ++i) EXPECT_EQ(picture_.PicturePalette[size_t(i)], image.colours[size_t(i)] >> 2) << i;
  for (int i = 16 * 3; i < 768; ++i)
    ASSERT_EQ(picture_.PicturePalette[size_t(i)], 0) << "entries past the table stay 0";

  // Black from the mode set through the 700 ms and fade step 0; then one frame for
  // each step up to the picture's own colours, held for 2000 ms and the first
  // fade-out step; one frame for each step to white, which stays. The 700 ms
  // start with the mode set's retrace, that of frame 1, and end in frame 43,
  // whose retrace takes step 0; step 63 comes with frame 106, and the 2000 ms
  // (119.88 frames) end in frame 226, whose retrace takes the fade-out's step 0
  // (the same colours), frame 227 its step 1.
  ASSERT_EQ(runs.size(), 1 + 62 + 1 + 62 + 1u);
  EXPECT_EQ(runs[0].dac, Uniform(0));
  EXPECT_EQ(runs[0].frames, 43);
  ExpectSteps(runs, 1, 1, 62, -63, "fade in");
  EXPECT_EQ(runs[63].dac, Shifted(picture_.PicturePalette, 0));
  EXPECT_EQ(runs[63].frames, 226 - 106 + 1);
  ExpectSteps(runs, 64, 1, 62, 0, "fade out");
  EXPECT_EQ(runs[126].dac, Uniform(63));
  EXPECT_EQ(pc_.machine.vga.dac, Uniform(63));
}

TEST_F(IntroPictureTest, WithoutThePictureBlackThenWhite) {
  OpenArchive({{"OTHER.AGF", {1, 2, 3}}});
  const std::vector<Shown> runs = ShowAndFade();

  // The decoder read an empty picture: its header, all zero, is written out.
  EXPECT_EQ(pc_.machine.console.Transcript(), std::string(6, '\0') + "\r\n");
  EXPECT_EQ(drawn_, std::vector<uint8_t>(platform::kFrameSize, 0));
  ASSERT_EQ(runs.size(), 1 + 62 + 1u);
  EXPECT_EQ(runs[0].dac, Uniform(0));
  EXPECT_EQ(runs[0].frames, 226) << "as with a picture, up to the fade-out's step 1";
  ExpectSteps(runs, 1, 1, 62, 0, "fade out");
  EXPECT_EQ(runs[63].dac, Uniform(63));
}

}  // namespace
}  // namespace picture
