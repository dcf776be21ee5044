// The pictures of folders and ZIPs: listed under stub entries, their files kept
// whole beside the archive up to their own limits, and read when opened.
#include "pack/pack_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/resource_archive.h"
#include "formats/gif_encoder.h"
#include "pack/pack_from_path.h"
#include "picture/read_picture.h"
#include "platform/headless/headless_host.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"
#include "tests/support/test_scene_pack.h"

namespace pack {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A PNG of noise, far larger than an archive entry holds.
std::vector<uint8_t> LargePng() {
  // 200 by 200 pixels of three bytes make 120000 bytes, and noise hardly compresses, so the PNG
  // stays above 65535 bytes.
  tests::RgbPixels rgb = tests::FilledRgb(200, 200, 0, 0, 0);
  // Must not be zero: the shifts and XORs below would then give zero for ever.
  uint32_t state = 1;
  for (uint8_t& byte : rgb.rgb) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    byte = uint8_t(state);
  }
  return tests::EncodePng(rgb);
}

// Two pixels in two colours, with the second colour first, so that swapped or lost indices show.
std::vector<uint8_t> SmallGif() {
  formats::GifImage image;
  image.width = 2;
  image.height = 1;
  image.colours = {0, 0, 0, 252, 252, 252};
  image.pixels = {1, 0};
  return formats::EncodeGif(image);
}

TEST(ReadLimits, PicturesUpToTheirOwnLimits) {
  ReadLimits limits;
  constexpr uint64_t kMiB = uint64_t(1) << 20;
  // Seven pictures of 32 MiB make 224 MiB, which leaves 32 MiB for the cases below.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(limits.Take("PART.GIF", 32 * kMiB), ReadLimits::kRead);
  struct Case {
    std::string name;
    uint64_t size;
    ReadLimits::Decision decision;
  };
  // The cases share one ReadLimits, so their order matters. "photo.jpeg" takes 65536 bytes and
  // "b.jpg" all but 10 of the rest. Then 11 bytes are too many, while 10 still fit, as the refused
  // file took nothing. The texts and the art do not count.
  for (const Case& c : std::vector<Case>{
           {"ART.ANS", 65535, ReadLimits::kRead},
           {"ART.ANS", 65536, ReadLimits::kTooLarge},
           {"photo.jpeg", 65536, ReadLimits::kRead},
           {"HUGE.PNG", 32 * kMiB + 1, ReadLimits::kTooLarge},
           {"b.jpg", 32 * kMiB - 65536 - 10, ReadLimits::kRead},
           {"c.png", 11, ReadLimits::kLeftOut},  // the pack's 256 MiB of pictures are full
           {"d.png", 10, ReadLimits::kRead},
           {"NOTE.TXT", 100, ReadLimits::kRead},
       })
    EXPECT_EQ(limits.Take(c.name, c.size), c.decision) << c.name << " of " << c.size;
}

class PackPicturesTest : public ::testing::Test {
 protected:
  tests::TestFolder folder_{"pack_pictures_test"};
};

TEST_F(PackPicturesTest, FolderAndZipPicturesAreListedAndReadWhenOpened) {
  const std::vector<uint8_t> large = LargePng(), gif = SmallGif();
  // Without this the test would not show that a picture may be larger than an archive entry.
  ASSERT_GT(large.size(), 65535u);
  std::filesystem::create_directory("pack");
  std::ofstream("pack/LARGE.PNG", std::ios::binary)
      .write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
  std::ofstream("pack/small.gif", std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
  std::ofstream("pack/ART.ANS") << "art";
  // Over a picture's limit: listed, never read (the file is sparse).
  std::ofstream("pack/HUGE.JPG").put('x');
  // One byte over the limit of 32 MiB.
  std::filesystem::resize_file("pack/HUGE.JPG", (uint64_t(32) << 20) + 1);
  ASSERT_TRUE(tests::WriteZip("pack.zip", {{"LARGE.PNG", Text(large)}, {"ART.ANS", "art"}, {"small.gif", Text(gif)}}));

  // The same checks for both sources. The ZIP has no HUGE.JPG, which is why its list is one line
  // shorter.
  for (const std::string path : {"pack", "pack.zip"}) {
    BuiltPack built;
    std::string error;
    ASSERT_TRUE(BuildPackFrom(path, built, error)) << error;
    platform::HeadlessPc pc;
    // Maps a copy of the archive; `built` is still needed for its pictures.
    pc.machine.dos.MapMemoryFile("pack.dat", std::vector<uint8_t>(built.archive));
    archive::ResourceArchive archive;
    archive.Open("pack.dat");
    std::vector<uint8_t> entry;
    int32_t size = 0;
    ASSERT_EQ(archive.LoadEntry("MAIN.AL", entry, size), 0);
    // The file that is too large uses up no number, so LARGE.PNG is F0002.PIC in both lists.
    const std::string expected = path == "pack"
                                     ? "ART.ANS\"F0001.ANS\r\nHUGE.JPG >32M\"TOO.BIG\r\nLARGE.PNG\"F0002.PIC\r\n"
                                       "small.gif\"F0003.PIC"
                                     : "ART.ANS\"F0001.ANS\r\nLARGE.PNG\"F0002.PIC\r\nsmall.gif\"F0003.PIC";
    EXPECT_EQ(Text(entry), expected) << path;
    ASSERT_EQ(archive.LoadEntry("F0002.PIC", entry, size), 0) << path;
    EXPECT_EQ(size, 0) << "a stub: the picture does not go through the archive";
    EXPECT_TRUE(built.leftOut.empty()) << path;

    // LARGE.PNG and small.gif; the picture over the limit has a line in the list but no record
    // here.
    ASSERT_EQ(built.pictures.size(), 2u) << path;
    EXPECT_EQ(built.pictures["F0002.PIC"].title, "LARGE.PNG");
    picture::Picture shown;
    const std::vector<uint8_t>& kept = built.pictures["F0002.PIC"].data;
    EXPECT_EQ(kept, large) << "the whole file, beside the archive";
    ASSERT_TRUE(picture::ReadPicture(kept.data(), kept.size(), shown)) << shown.note;
    EXPECT_EQ(shown.full.width, 200u);
    // The fitted picture is twice as wide as the full one, which keeps its 200 pixels.
    EXPECT_EQ(shown.fitted.width, 400u);
    const std::vector<uint8_t>& small = built.pictures["F0003.PIC"].data;
    EXPECT_EQ(small, gif);
    ASSERT_TRUE(picture::ReadPicture(small.data(), small.size(), shown)) << shown.note;
    // The indices come back in the order SmallGif wrote them.
    EXPECT_EQ(shown.full.pixels, std::vector<uint8_t>({1, 0}));
    archive.Close();
  }
}

}  // namespace
}  // namespace pack
