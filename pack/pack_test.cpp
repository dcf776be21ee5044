// Folders and ZIPs turned into archives: the generated lists, the items the
// viewer must know, the program's own files, names, and hostile ZIPs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/resource_archive.h"
#include "pack/bundled.h"
#include "pack/cp437_names.h"
#include "pack/pack_from_path.h"
#include "pack/zip_tree.h"
#include "platform/headless/headless_host.h"
#include "tests/support/test_folder.h"
#include "tests/support/test_scene_pack.h"

namespace pack {
namespace {

// The archive's entries read back with the program's own reader.
struct OpenedPack {
  // Takes the bytes by value, so a test that passes `built.archive` keeps its own copy.
  explicit OpenedPack(std::vector<uint8_t> bytes) {
    pc.machine.dos.MapMemoryFile("pack.dat", std::move(bytes));
    archive.Open("pack.dat");
  }
  // A failed load gives "(missing)", which a test can tell from an entry that is there but empty.
  std::string Entry(const std::string& name) {
    std::vector<uint8_t> data;
    int32_t size = 0;
    if (archive.LoadEntry(name, data, size) != 0) return "(missing)";
    return std::string(data.begin(), data.end());
  }
  // Declared before `archive`, so the machine is still there when the archive is destroyed.
  platform::HeadlessPc pc;
  archive::ResourceArchive archive;
};

// The text for an unknown name differs from that of OpenedPack::Entry, so a file absent on both
// sides does not compare as equal.
std::string Bundled(const std::string& name) {
  for (const BundledFile& file : BundledFiles())
    if (file.name == name) return std::string(reinterpret_cast<const char*>(file.data), file.size);
  return "(not bundled)";
}

// Looks for a part of a warning, so tests need not repeat the whole text.
bool Mentions(const std::vector<std::string>& warnings, const std::string& text) {
  for (const std::string& warning : warnings)
    if (warning.find(text) != std::string::npos) return true;
  return false;
}

// The items start at F0002, because the piece inside "Zoo/" was numbered first. BIG.ANS points to
// TOO.BIG and takes no number. The names are in CP437, where 90h is the letter that UTF-8 writes
// as C3 89.
const char* const kSceneMainList =
    "Zoo/\"L0001.AL\r\nBIG.ANS >64K\"TOO.BIG\r\nblink.ans\"F0002.ANS\r\nINFO.NFO\"F0003.ASC\r\n"
    "LOGO.ANS\"F0004.ANS\r\nR\x90SUM\x90.TXT\"F0005.ASC\r\nTALL.ICE\"F0006.ANS";

class PackTest : public ::testing::Test {
 protected:
  tests::TestFolder folder_{"pack_test"};
};

TEST_F(PackTest, AFolderBecomesListsAndItems) {
  tests::WriteSceneFolder("scene");
  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("scene", built, error)) << error;
  OpenedPack opened(built.archive);
  EXPECT_EQ(opened.Entry("MAIN.AL"), kSceneMainList);
  EXPECT_EQ(opened.Entry("L0001.AL"), "..\"MAIN.AL\r\nPIECE.CIA\"F0001.ANS");  // Zoo/Empty holds nothing to show
  EXPECT_EQ(opened.Entry("F0004.ANS"), tests::SceneFiles()[0].data) << "the whole file, SAUCE included";
  EXPECT_EQ(opened.Entry("PANEL2.ANS"), Bundled("PANEL2.ANS"));
  EXPECT_EQ(opened.Entry("KORVALE.AMD"), Bundled("KORVALE.AMD"));
  EXPECT_EQ(opened.Entry("AMIGA.AFN"), std::string(4096, '\x55')) << "the pack's own font wins";
  // Left-out names of sub-folders come before those of the top folder. AMIGA.AFN is not among
  // them, since the program uses it.
  EXPECT_EQ(built.leftOut, std::vector<std::string>({"Zoo/Empty/NOTHING.EXE", "PROGRAM.EXE"}));

  // F0001 to F0006; the file that is too large has no record.
  ASSERT_EQ(built.items.size(), 6u);
  EXPECT_TRUE(built.items["F0004.ANS"].iceColours);
  // Title, author, group and date all come from the SAUCE record; the next one has no group.
  EXPECT_EQ(built.items["F0004.ANS"].title, "Night Logo by Ornik / KRV, 1996-05-01");
  EXPECT_FALSE(built.items["F0002.ANS"].iceColours);
  EXPECT_EQ(built.items["F0002.ANS"].title, "Blinker by Vestro, 2024-01-01");
  EXPECT_TRUE(built.items["F0006.ANS"].iceColours);
  EXPECT_EQ(built.items["F0003.ASC"].title, "Info by Pulmak / KRV, 1998-03-03");
  EXPECT_EQ(built.items["F0005.ASC"].title, "R\xc3\x89SUM\xc3\x89.TXT") << "no SAUCE: the file's name";
  EXPECT_EQ(built.items["F0001.ANS"].title, "PIECE.CIA");
}

TEST_F(PackTest, AZipGivesTheSameListsAsTheFolder) {
  std::vector<tests::ZipEntry> entries = tests::SceneZipEntries();
  // An entry for the folder itself, after files that lie in it, must not make a second "Zoo/".
  entries.push_back({"Zoo/", ""});
  // Stored with its name marked as CP437, so 82h has to come out as the same byte in the list.
  entries.push_back({"CAF\x82.TXT", "a name in code page 437", false, ZIP_FL_ENC_CP437});
  ASSERT_TRUE(tests::WriteZip("scene.zip", entries));
  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("scene.zip", built, error)) << error;
  OpenedPack opened(built.archive);
  std::string expected = kSceneMainList;
  // Names sort without regard to case, so CAF comes after "blink.ans" and before "INFO.NFO", and
  // becomes F0003.
  expected.insert(expected.find("INFO.NFO"), "CAF\x82.TXT\"F0003.ASC\r\n");
  // Counts down so that no number is moved twice: starting with F0003 would give a second F0004.
  // At 3 the new CAF line holds F0003 as well, and rfind picks the later one, that of INFO.NFO.
  for (int n = 6; n >= 3; --n)  // the later items move up by one
    expected.replace(expected.rfind("F000" + std::to_string(n)), 5, "F000" + std::to_string(n + 1));
  EXPECT_EQ(opened.Entry("MAIN.AL"), expected);
  EXPECT_EQ(opened.Entry("L0001.AL"), "..\"MAIN.AL\r\nPIECE.CIA\"F0001.ANS");
  EXPECT_EQ(opened.Entry("F0003.ASC"), "a name in code page 437");
  EXPECT_TRUE(built.warnings.empty()) << built.warnings.front();
}

// Patches the size that an entry of a stored ZIP says it has, in its local
// header and in the central directory alike.
void PatchDeclaredSize(std::string& zip, const std::string& name, uint32_t size) {
  // Offsets from the start of each header, first the local one and then the central directory's:
  // the name's length, the name, and the uncompressed size.
  const struct {
    const char* signature;
    size_t nameLength, nameAt, sizeAt;
  } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
  for (const auto& header : headers) {
    for (size_t at = zip.find(header.signature); at != std::string::npos; at = zip.find(header.signature, at + 1)) {
      // ZIP numbers are little-endian: the low byte comes first.
      const size_t length = uint8_t(zip[at + header.nameLength]) | uint8_t(zip[at + header.nameLength + 1]) << 8;
      if (zip.compare(at + header.nameAt, length, name) != 0) continue;
      // Writes the low byte first too: 10 becomes 0A 00 00 00.
      for (int i = 0; i < 4; ++i) zip[at + header.sizeAt + size_t(i)] = char(size >> (8 * i));
    }
  }
}

TEST_F(PackTest, HostileZipEntriesAreSkippedOrRefused) {
  const std::vector<tests::ZipEntry> entries = {
      {"GOOD.ANS", "good"},
      {"../ESCAPE.ANS", "out"},
      {"Zoo/../../UP.ANS", "out"},
      {"/ABS.ANS", "out"},
      {"LINK.ANS", "/etc/passwd", true},
      {"BOMB.ANS", std::string(100, 'b')},
      {"LIAR.ANS", std::string(1000, 'l')},
      {"__MACOSX/._GOOD.ANS", "fork"},
      {"._GOOD.ANS", "fork"},
  };
  {
    int code = 0;
    // Written with libzip directly, so that each entry can be stored uncompressed or marked as a
    // link.
    zip_t* archive = zip_open("hostile.zip", ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(archive);
    for (const tests::ZipEntry& entry : entries) {
      // The last argument 0 leaves the buffer with the caller. libzip reads it at zip_close, so
      // `entries` has to live until then.
      zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
      const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      ASSERT_GE(index, 0) << entry.name;
      zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
      // A Unix mode sits in the upper 16 bits of the attributes; the entry's data is the link's
      // target.
      if (entry.link)
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
  }
  std::ifstream in("hostile.zip", std::ios::binary);
  std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same file is written again with the patched sizes.
  in.close();
  PatchDeclaredSize(zip, "BOMB.ANS", 0x7FFFFFFF);  // says 2 GiB
  PatchDeclaredSize(zip, "LIAR.ANS", 10);          // holds more than it says
  std::ofstream("hostile.zip", std::ios::binary) << zip;

  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("hostile.zip", built, error)) << error;
  OpenedPack opened(built.archive);
  EXPECT_EQ(opened.Entry("MAIN.AL"), "GOOD.ANS\"F0001.ANS");
  for (const char* name : {"../ESCAPE.ANS", "Zoo/../../UP.ANS", "/ABS.ANS", "LINK.ANS: a link", "BOMB.ANS", "LIAR.ANS"})
    EXPECT_TRUE(Mentions(built.warnings, name)) << name;
  EXPECT_TRUE(Mentions(built.warnings, "BOMB.ANS: says it holds 2147483647 bytes"));
  // One warning for each of the six names above. The two Mac entries are skipped without one.
  EXPECT_EQ(built.warnings.size(), 6u);
  EXPECT_FALSE(std::filesystem::exists("../ESCAPE.ANS"));
}

// A ZIP's folders past the pack's limits are left out with what they hold, as
// the folder reader leaves them out: nothing of theirs lands in a list above.
TEST_F(PackTest, ZipFoldersPastTheLimitsAreLeftOut) {
  std::vector<tests::ZipEntry> many;
  // One folder more than the limit, each with one file, so exactly the last one, D100, has to go.
  for (size_t i = 0; i <= kMaxFolders; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "D%03zu/IN%03zu.ANS", i, i);
    many.push_back({name, "x"});
  }
  std::string deep;
  // One level more than the limit, so the file at the bottom lies in a folder that is left out,
  // while TOP.ANS stays.
  for (int i = 0; i <= kMaxDepth; ++i) deep += "S/";
  const struct {
    const char* zip;
    std::vector<tests::ZipEntry> entries;
    size_t items;
    std::string warning;
  } cases[] = {
      {"many.zip", many, kMaxFolders, "many.zip: D100/: left out, too many or too deep folders"},
      {"deep.zip", {{deep + "DEEP.ANS", "x"}, {"TOP.ANS", "x"}}, 1, "deep.zip: " + deep + ": left out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zip);
    ASSERT_TRUE(tests::WriteZip(c.zip, c.entries));
    BuiltPack built;
    std::string error;
    ASSERT_TRUE(BuildPackFrom(c.zip, built, error)) << error;
    EXPECT_EQ(built.items.size(), c.items);
    // A folder past the limits gives a single warning.
    ASSERT_EQ(built.warnings.size(), 1u);
    // rfind from position 0 tests that the warning begins with the text.
    EXPECT_EQ(built.warnings[0].rfind(c.warning, 0), 0u) << built.warnings[0];
    OpenedPack opened(built.archive);
    const std::string main = opened.Entry("MAIN.AL");
    // The file of the folder left out must not turn up in the list above it; the same goes for
    // DEEP.ANS in the other case.
    EXPECT_EQ(main.find("IN100.ANS"), std::string::npos);
    EXPECT_EQ(main.find("DEEP.ANS"), std::string::npos);
  }
}

TEST_F(PackTest, UnreadablePacksAreClearErrors) {
  // The first four bytes are those of a ZIP, but no directory follows, so opening it has to fail.
  std::ofstream("broken.zip", std::ios::binary) << "PK\x03\x04 this is no ZIP at all";
  BuiltPack built;
  std::string error;
  EXPECT_FALSE(BuildPackFrom("broken.zip", built, error));
  EXPECT_EQ(error.rfind("broken.zip: not a readable ZIP", 0), 0u) << error;
  // BuildPackFrom takes whatever is not a folder for a ZIP, so a missing file is reported by the
  // ZIP reader.
  EXPECT_FALSE(BuildPackFrom("missing.zip", built, error));
  EXPECT_EQ(error.rfind("missing.zip: ", 0), 0u) << error;
  // A file that is neither a folder nor a ZIP is the archive itself.
  EXPECT_FALSE(IsFolderOrZip("some.dat"));
}

// What the warnings tell the terminal about a pack's names cannot steer it.
TEST_F(PackTest, NamesReachTheTerminalWithoutControlCharacters) {
  // The .EXE name reaches the user through the left-out files, the names with ".." through the
  // warnings. C2 9B is the UTF-8 form of a control character above 7Fh. Its literal is split
  // because "31" would otherwise be read as more digits of the \x9b escape.
  ASSERT_TRUE(tests::WriteZip("names.zip", {{"EVIL\x1b[31m.EXE", "x", false, ZIP_FL_ENC_GUESS},
                                            {"../\x1b]0;title\x07.ANS", "x", false, ZIP_FL_ENC_GUESS},
                                            {"../C1\xc2\x9b"
                                             "31m.ANS",
                                             "x", false, ZIP_FL_ENC_GUESS},
                                            {"GOOD.ANS", "good"}}));
  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("names.zip", built, error)) << error;
  ::testing::internal::CaptureStderr();
  // The message is captured from standard error, so the checks see the bytes as the terminal would
  // get them.
  PrintPackWarnings(built, "names.zip", "test");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("EVIL\xe2\x86\x90[31m.EXE"), std::string::npos) << said;  // ESC as its glyph
  // In a warning the two bytes are written out as escapes instead.
  EXPECT_NE(said.find("../C1\\xC2\\x9B31m.ANS"), std::string::npos) << said;
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  EXPECT_EQ(said.find('\x07'), std::string::npos) << said;
  EXPECT_EQ(built.itemRows, 2000);
  // GOOD.ANS alone: the .EXE is not viewable and the other two names climb out.
  EXPECT_EQ(built.items.size(), 1u);
}

TEST_F(PackTest, FolderLinksAreNotFollowed) {
  std::filesystem::create_directories("linked/real");
  std::ofstream("outside.ans") << "outside";
  std::ofstream("linked/real/IN.ANS") << "in";
  // One link to a file outside the folder, and one to a folder inside it, which would list "real"
  // twice if followed.
  std::filesystem::create_symlink(std::filesystem::absolute("outside.ans"), "linked/OUT.ANS");
  std::filesystem::create_directory_symlink(std::filesystem::absolute("linked/real"), "linked/loop");
  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("linked", built, error)) << error;
  OpenedPack opened(built.archive);
  // The real folder is the single line; neither link has one.
  EXPECT_EQ(opened.Entry("MAIN.AL"), "real/\"L0001.AL");
  EXPECT_TRUE(Mentions(built.warnings, "OUT.ANS: a link"));
  EXPECT_TRUE(Mentions(built.warnings, "loop: a link"));
}

TEST_F(PackTest, LongListsGoOnInPages) {
  std::filesystem::create_directories("many");
  // 300 files are 47 more than the 253 that a page takes.
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "A%03d.ANS", i);
    std::ofstream(std::filesystem::path("many") / name) << "x";
  }
  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("many", built, error)) << error;
  OpenedPack opened(built.archive);
  const std::string first = opened.Entry("MAIN.AL"), second = opened.Entry("L0001.AL");
  // Line ends stand between lines, so there is one line more than there are line ends.
  auto lines = [](const std::string& list) { return std::count(list.begin(), list.end(), '\n') + 1; };
  // 253 items and "(more)"; the top list's first page has no "..".
  EXPECT_EQ(lines(first), 254);
  EXPECT_EQ(first.substr(first.rfind('\n') + 1), "(more)\"L0001.AL");
  // ".." and the remaining 47 items.
  EXPECT_EQ(lines(second), 48);
  EXPECT_EQ(second.substr(0, second.find('\r')), "..\"MAIN.AL");
}

TEST_F(PackTest, AFullPackFitsTheArchive) {
  // One file over the limit: 701 in "even" and 700 in "odd". Which of them is left out depends on
  // the order in which the file system lists them.
  for (size_t i = 0; i <= kMaxFiles; ++i) {
    const std::filesystem::path folder = std::filesystem::path("full") / (i % 2 ? "odd" : "even");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("P" + std::to_string(i) + ".ANS")) << "x";
  }
  BuiltPack built;
  std::string error;
  ASSERT_TRUE(BuildPackFrom("full", built, error)) << error;
  EXPECT_EQ(built.items.size(), kMaxFiles);
  ASSERT_EQ(built.warnings.size(), 1u);
  EXPECT_NE(built.warnings[0].find("from here on left out, a pack holds 1400 files"), std::string::npos);
  OpenedPack opened(built.archive);
  // Whichever file is dropped, each folder keeps 699 to 701 files, which fill three pages, two of
  // them further ones. The lists are MAIN.AL and one per folder.
  EXPECT_EQ(opened.archive.entryCount, int32_t(kMaxFiles + 3 + 4 + 7)) << "items, 3 lists, 4 more pages, 7 programs";
}

TEST(Cp437Names, BothWays) {
  const struct {
    std::string utf8, cp437;
  } cases[] = {
      {"PLAIN.ANS", "PLAIN.ANS"},
      {"R\xc3\x89SUM\xc3\x89", "R\x90SUM\x90"},
      {"\xe2\x96\x91\xe2\x95\x94", "\xb0\xc9"},    // shade and box drawing
      {"\xe6\x97\xa5\xe6\x9c\xac.TXT", "??.TXT"},  // no such glyphs
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
    // A character that became "?" is lost, so the way back is tested for the other names alone.
    if (c.cp437.find('?') == std::string::npos) {
      EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
    }
  }
  // 90h cannot start a character in UTF-8, so the text passes through unchanged.
  EXPECT_EQ(Utf8ToCp437("\x90SUM"), "\x90SUM") << "not UTF-8: taken as CP437 already";
  EXPECT_EQ(Utf8ToCp437("A\xc3"), "A\xc3") << "a character cut short";
}

}  // namespace
}  // namespace pack
