// The pack as the program takes it: an archive as it is, a built pack's
// description turned into the viewer's state, and a folder's warnings printed.
#include "programs/map_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/resource_archive.h"
#include "platform/machine/dos_files.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_pictures.h"

namespace programs {
namespace {

// What the program reads when it opens its archive.
std::vector<uint8_t> ArchiveBytes(platform::DosFiles& dos) {
  int error = 0;
  const int handle = dos.Open(archive::kArchiveName, error);
  // An open that gives no handle and a read that yields nothing both come back as an empty vector,
  // so a test that checks for emptiness does not tell them apart.
  if (handle == 0) return {};
  // At most 64 bytes are fetched: enough to compare the two- and three-byte archives whole, while
  // the folder's archive is only checked for not being empty.
  std::vector<uint8_t> bytes(64);
  const long got = dos.Read(handle, bytes.data(), long(bytes.size()));
  dos.Close(handle);
  // A negative result becomes 0 before the cast, which would otherwise turn it into a huge size.
  bytes.resize(size_t(got < 0 ? 0 : got));
  return bytes;
}

// gtest makes a new fixture for each test, so `state_` begins with its defaults and no mapped file
// carries over.
class MapPackTest : public ::testing::Test {
 protected:
  tests::TestFolder folder_{"map_pack_test"};
  platform::DosFiles dos_;
  app::ViewerState state_;
};

TEST_F(MapPackTest, ABuiltPackBecomesTheArchiveAndTheViewersItems) {
  pack::BuiltPack built;
  built.archive = {'K', 'V', 2};
  built.itemRows = 300;
  built.items["F0001.XB"] = {true, "Logo by Ornik", textscreen::ArtFormat::XBin};
  built.items["F0002.ASC"] = {false, "INFO.NFO", textscreen::ArtFormat::Ansi};
  built.pictures["F0003.PIC"] = {"WIDE.PNG", tests::EncodePng(tests::FilledRgb(3, 2, 200, 40, 8))};
  // Four bytes of a PNG's signature and no more: mapping still succeeds, because decoding waits
  // until `read` is called.
  built.pictures["F0004.PIC"] = {"BAD.PNG", {0x89, 'P', 'N', 'G'}};
  MapBuiltPack(std::move(built), dos_, state_);

  EXPECT_EQ(ArchiveBytes(dos_), std::vector<uint8_t>({'K', 'V', 2}));
  EXPECT_EQ(state_.ItemRows, 300);
  // 24 rows are added to the 300 of the items.
  EXPECT_EQ(state_.LastShownRow, 324);
  // Checked before the lookups below, since operator[] would quietly insert a default item for a
  // missing name.
  ASSERT_EQ(state_.ForeignItems.size(), 2u);
  const app::ForeignItem& logo = state_.ForeignItems["F0001.XB"];
  EXPECT_TRUE(logo.iceColours);
  EXPECT_EQ(logo.title, "Logo by Ornik");
  EXPECT_EQ(logo.format, textscreen::ArtFormat::XBin);
  EXPECT_FALSE(state_.ForeignItems["F0002.ASC"].iceColours);
  EXPECT_EQ(state_.ForeignItems["F0002.ASC"].title, "INFO.NFO");

  ASSERT_EQ(state_.ForeignPictures.size(), 2u);
  EXPECT_EQ(state_.ForeignPictures["F0003.PIC"].title, "WIDE.PNG");
  picture::Picture shown;
  ASSERT_TRUE(state_.ForeignPictures["F0003.PIC"].read(shown)) << shown.note;
  EXPECT_EQ(shown.full.width, 3u);
  EXPECT_EQ(shown.full.height, 2u);
  // The reader keeps its bytes: a second opening reads the same picture.
  ASSERT_TRUE(state_.ForeignPictures["F0003.PIC"].read(shown)) << shown.note;
  EXPECT_EQ(shown.full.width, 3u);
  EXPECT_FALSE(state_.ForeignPictures["F0004.PIC"].read(shown));
  EXPECT_FALSE(shown.note.empty());
}

TEST_F(MapPackTest, APlainArchiveIsOpenedAsItIs) {
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before MapPack sees it.
  std::ofstream("some.dat", std::ios::binary) << "KV";
  std::string error;
  ASSERT_TRUE(MapPack("some.dat", dos_, state_, "test", error)) << error;
  EXPECT_EQ(ArchiveBytes(dos_), std::vector<uint8_t>({'K', 'V'}));
  // The value `state_` began with: for a plain archive MapPack returns before anything touches the
  // state.
  EXPECT_EQ(state_.ItemRows, 175) << "a pack of our own";
  EXPECT_TRUE(state_.ForeignItems.empty());
}

TEST_F(MapPackTest, AFolderIsBuiltAndItsWarningsPrinted) {
  std::filesystem::create_directory("scene");
  std::ofstream("scene/LOGO.ANS") << "\x1b[1mlogo";
  std::ofstream("scene/SETUP.EXE") << "MZ";
  std::string error;
  ::testing::internal::CaptureStderr();
  const bool mapped = MapPack("scene", dos_, state_, "test", error);
  // Fetched before the assertion below, so that the capture has ended even when the test stops
  // there.
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(mapped) << error;
  EXPECT_EQ(said, "test: scene: left out (not art, text or music): SETUP.EXE\n");
  EXPECT_EQ(state_.ItemRows, 2000);
  EXPECT_EQ(state_.LastShownRow, 2024);
  ASSERT_EQ(state_.ForeignItems.size(), 1u);
  // The key is left to the pack builder, so the sole item is taken by position and known by its
  // title.
  EXPECT_EQ(state_.ForeignItems.begin()->second.title, "LOGO.ANS");
  EXPECT_FALSE(ArchiveBytes(dos_).empty());
}

TEST_F(MapPackTest, AnUnreadableZipIsAnErrorAndMapsNothing) {
  std::ofstream("broken.zip", std::ios::binary) << "PK\x03\x04 this is no ZIP at all";
  std::string error;
  EXPECT_FALSE(MapPack("broken.zip", dos_, state_, "test", error));
  // rfind from position 0 is a prefix test; whatever follows the reason is left open.
  EXPECT_EQ(error.rfind("broken.zip: not a readable ZIP", 0), 0u) << error;
  // The failed build returns before MapBuiltPack, so there is no archive to open and the row count
  // keeps its default.
  EXPECT_TRUE(ArchiveBytes(dos_).empty());
  EXPECT_EQ(state_.ItemRows, 175);
}

}  // namespace
}  // namespace programs
