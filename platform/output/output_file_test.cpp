// An output file under each temporary naming: the folder holds the old file
// or the whole new one, never a temporary file once the writer is done.
#include "platform/output/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/test_folder.h"

namespace platform {
namespace {

std::set<std::string> Names() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

std::string Text(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Naming {
  TemporaryName naming;
  bool (*isTemporary)(const std::string& name);
};

const Naming kNamings[] = {
    {TemporaryName::kHidden, [](const std::string& name) { return name.starts_with(".kept.") && name.size() == 12; }},
    {TemporaryName::kPart,
     [](const std::string& name) { return name.starts_with("kept.") && name.ends_with(".part"); }},
};

TEST(OutputFile, ReplacesTheOldFileWholeKeepingItsMode) {
  for (const Naming& each : kNamings) {
    SCOPED_TRACE(int(each.naming));
    const tests::TestFolder folder("output_file");
    std::ofstream("kept") << "OLD";
    ASSERT_EQ(::chmod("kept", 0640), 0);
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open("kept", error, each.naming)) << error;
    EXPECT_EQ(Names().size(), 2u);
    for (const std::string& name : Names()) EXPECT_TRUE(name == "kept" || each.isTemporary(name)) << name;
    EXPECT_TRUE(each.isTemporary(file.temporary_path())) << file.temporary_path();
    ASSERT_TRUE(file.Write("NEW", 3));
    EXPECT_EQ(Text("kept"), "OLD") << "replaced only by Commit";
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Names(), std::set<std::string>{"kept"});
    EXPECT_EQ(Text("kept"), "NEW");
    struct stat st;
    ASSERT_EQ(::stat("kept", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// A file given up before Commit, and one whose name is taken by a folder by the
// time of Commit: the temporary file goes, what lay there stays.
TEST(OutputFile, AFileNotCommittedLeavesTheFolderAsItWas) {
  for (const Naming& each : kNamings) {
    SCOPED_TRACE(int(each.naming));
    const tests::TestFolder folder("output_file");
    std::ofstream("kept") << "OLD";
    std::string error;
    {
      OutputFile file;
      ASSERT_TRUE(file.Open("kept", error, each.naming)) << error;
      file.Write("NEW", 3);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"kept"});
    EXPECT_EQ(Text("kept"), "OLD");

    OutputFile file;
    ASSERT_TRUE(file.Open("taken", error, each.naming)) << error;
    file.Write("NEW", 3);
    std::filesystem::create_directories("taken/inside");
    EXPECT_FALSE(file.Commit(error));
    EXPECT_TRUE(error.starts_with("taken: cannot replace: ")) << error;
    EXPECT_EQ(Names(), (std::set<std::string>{"kept", "taken"}));
    EXPECT_TRUE(std::filesystem::is_directory("taken/inside"));
  }
}

}  // namespace
}  // namespace platform
