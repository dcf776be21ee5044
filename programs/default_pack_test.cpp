/*
 * Checks the two halves of the default pack's choice apart. The list of places is compared as
 * plain strings, with no folder needing to exist, while the search runs against a real temporary
 * tree whose contents change between the expectations. The second test changes the process's
 * current folder, so it has to put it back.
 */
#include "programs/default_pack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace programs {
namespace {

namespace fs = std::filesystem;

TEST(InstalledPackPlaces, FollowTheXdgOrder) {
  using Places = std::vector<std::string>;
  // In the second case "/opt/k/share/" from the list and the installed "/opt/k/share" give one
  // path, which keeps its earlier place before /b. In the third, "rel::/c" splits into "rel", an
  // empty entry and "/c", and only the last is absolute.
  const struct {
    const char *name, *dataHome, *dataDirs, *home;
    Places want;
  } cases[] = {
      {"defaults",
       nullptr,
       nullptr,
       "/home/u",
       {"/home/u/.local/share/korvale2/korvale2.dat", "/usr/local/share/korvale2/korvale2.dat",
        "/usr/share/korvale2/korvale2.dat", "/opt/k/share/korvale2/korvale2.dat"}},
      {"both set, the prefix already among them",
       "/x/data",
       "/a:/opt/k/share/:/b",
       "/home/u",
       {"/x/data/korvale2/korvale2.dat", "/a/korvale2/korvale2.dat", "/opt/k/share/korvale2/korvale2.dat",
        "/b/korvale2/korvale2.dat"}},
      {"empty and relative entries are skipped",
       "",
       "rel::/c",
       "",
       {"/c/korvale2/korvale2.dat", "/opt/k/share/korvale2/korvale2.dat"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstalledPackPlaces(c.dataHome, c.dataDirs, c.home, "/opt/k/share"), c.want) << c.name;
}

// Run in a folder of its own: the current folder's korvale2.dat comes first,
// even when it is no file; otherwise the first installed pack that is a file.
TEST(FindDefaultPack, CurrentFolderFirstThenTheFirstInstalledFile) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path root = fs::path(::testing::TempDir()) / ("default_pack_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "here");
  fs::create_directories(root / "home/korvale2");
  fs::create_directories(root / "dirs/korvale2/korvale2.dat");  // a folder by that name is passed over
  fs::create_directories(root / "last/korvale2");
  std::ofstream(root / "last/korvale2/korvale2.dat") << "pack";
  const fs::path before = fs::current_path();
  fs::current_path(root / "here");
  const std::vector<std::string> places = {(root / "home/korvale2/korvale2.dat").string(),
                                           (root / "dirs/korvale2/korvale2.dat").string(),
                                           (root / "last/korvale2/korvale2.dat").string()};
  // The first place has its folder but no file and the second is a folder, so the third wins.
  EXPECT_EQ(FindDefaultPack(places), places[2]);
  std::ofstream(root / "home/korvale2/korvale2.dat") << "pack";
  EXPECT_EQ(FindDefaultPack(places), places[0]);
  // Both installed files still exist here, so the empty answer can only come from the current
  // folder.
  fs::create_directory(root / "here/korvale2.dat");
  EXPECT_EQ(FindDefaultPack(places), "");
  // The current folder is left before the tree that holds it is removed.
  fs::current_path(before);
  fs::remove_all(root);
}

}  // namespace
}  // namespace programs
