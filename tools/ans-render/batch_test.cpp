// ans-render -o on the scene pack as a folder and as a ZIP, with hostile ZIP
// names and an output folder that holds a link: what is drawn, where it goes,
// what is refused and what the summary says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_scene_pack.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code = -1;
  std::string out, err;
};

ToolRun RunTool(const std::string& arguments, const fs::path& work) {
  const std::string out = (work / "stdout").string(), err = (work / "stderr").string();
  const std::string command = std::string(ANS_RENDER) + " " + arguments + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  auto slurp = [](const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test its own folder: ctest runs them side by side.
    work_ = fs::path(::testing::TempDir()) /
            (std::string("ans_render_batch_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
    tests::WriteSceneFolder(work_ / "scene");
    fs::create_symlink(work_ / "scene" / "LOGO.ANS", work_ / "scene" / "LINKED.ANS");
    // BinaryText: 160 cells, (character, attribute) each, one row of the format's 160 columns.
    std::string cells;
    for (int i = 0; i < 160; ++i) cells += std::string{char(0xB0 + i % 3), char(0x1E)};
    std::ofstream(work_ / "scene" / "WIDE.BIN", std::ios::binary) << cells;
    std::vector<tests::ZipEntry> entries = tests::SceneZipEntries();
    entries.push_back({"../ESCAPE.ANS", "out"});
    entries.push_back({"Zoo/../../UP.ANS", "up"});
    entries.push_back({"/ROOT.ANS", "root"});
    entries.push_back({"LINK.ANS", "/etc/passwd", true});
    ASSERT_TRUE(tests::WriteZip((work_ / "scene.zip").string(), entries));
  }

  fs::path work_;
};

TEST_F(Batch, DrawsEveryPieceUnderItsOwnPathAndRefusesNamesThatLeave) {
  const fs::path out = work_ / "out";
  const ToolRun run = RunTool("-j 2 --thumbnail 90 -o " + out.string() + " " + (work_ / "scene").string() + " " +
                                  (work_ / "scene.zip").string(),
                              work_);
  EXPECT_EQ(run.code, 1) << run.err;  // the refused ZIP entries and the pieces too large failed

  // Pieces of the folder and of the ZIP, at their paths, a thumbnail beside each.
  for (const char* piece :
       {"LOGO.ANS", "blink.ans", "TALL.ICE", "INFO.NFO", "R\xc3\x89SUM\xc3\x89.TXT", "Zoo/PIECE.CIA"})
    for (const char* input : {"scene", "scene.zip"}) {
      SCOPED_TRACE(std::string(input) + "/" + piece);
      EXPECT_TRUE(fs::is_regular_file(out / input / (std::string(piece) + ".png")));
      EXPECT_TRUE(fs::is_regular_file(out / input / (std::string(piece) + ".thumb.png")));
    }
  // Nothing but what the pieces make: no program, no font, no link followed,
  // nothing outside the output folder.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) files += entry.is_regular_file();
  EXPECT_EQ(files, 26u);
  // The other formats come through the viewer's readers: BinaryText 1440 x 16.
  EXPECT_EQ(Bytes(out / "scene" / "WIDE.BIN.png").substr(16, 8), std::string("\0\0\x05\xa0\0\0\0\x10", 8));
  for (const char* escaped : {"ESCAPE.ANS.png", "UP.ANS.png", "ROOT.ANS.png"}) {
    EXPECT_FALSE(fs::exists(work_ / escaped)) << escaped;
    EXPECT_FALSE(fs::exists(out / escaped)) << escaped;
  }
  for (const char* refused :
       {"../ESCAPE.ANS: a name outside the ZIP's own folder, refused", "Zoo/../../UP.ANS: a name outside",
        "/ROOT.ANS: a name outside", "LINK.ANS: a link, refused", "LINKED.ANS: a link, not followed",
        "BIG.ANS: 70000 bytes, more than an archive entry holds"})
    EXPECT_NE(run.err.find(refused), std::string::npos) << refused << "\n" << run.err;
  EXPECT_NE(run.out.find("13 pieces drawn"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("6 failed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 workers"), std::string::npos) << run.out;

  // A batch draws a piece as the viewer reads a folder item, as one --format run does.
  const fs::path single = work_ / "single.png";
  ASSERT_EQ(RunTool((work_ / "scene" / "TALL.ICE").string() + " " + single.string() + " --format ansi", work_).code, 0);
  EXPECT_EQ(Bytes(out / "scene" / "TALL.ICE.png"), Bytes(single));
}

TEST_F(Batch, WritesNothingThroughALinkInTheOutputFolder) {
  const fs::path out = work_ / "out", elsewhere = work_ / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, out / "scene");
  const ToolRun run = RunTool("-o " + out.string() + " " + (work_ / "scene").string(), work_);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("is there and is not a folder; nothing written into it"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Batch, RefusesInputsWhosePicturesWouldMeet) {
  fs::create_directories(work_ / "a");
  fs::create_directories(work_ / "b");
  std::ofstream(work_ / "a" / "X.ANS") << "x";
  std::ofstream(work_ / "b" / "X.ANS") << "y";
  const ToolRun run = RunTool("-o " + (work_ / "out").string() + " " + (work_ / "a" / "X.ANS").string() + " " +
                                  (work_ / "b" / "X.ANS").string(),
                              work_);
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("would both write X.ANS.png"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(work_ / "out"));
}

}  // namespace
