/*
 * Feeds hand-made archive bytes to ResourceArchive and checks what comes back: the fields Open
 * fills, the result, buffer and size of LoadEntry, and the code and text of the runtime error when
 * something fails. The bytes come from the archive writer, or from a bare header and count when a
 * broken file is wanted. They are mapped under a DOS file name, which Open then resolves through
 * the emulated machine, so most tests touch no disk. The mapping has to be in place before Open,
 * and Open has to succeed before LoadEntry is tried.
 */
#include "archive/resource_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "platform/headless/headless_host.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/test_archive.h"
#include "tests/support/test_entries.h"
#include "tests/support/test_folder.h"

namespace archive {
namespace {

using tests::Bytes;
using tests::ExpectRuntimeError;

// The archive's bytes, made to order, reach the reader as the file `kName`.
class ResourceArchiveTest : public ::testing::Test {
 protected:
  // Takes a copy on purpose: a test that passes a named vector can still measure it afterwards, as
  // the data area test does with bytes.size().
  void Write(std::vector<uint8_t> bytes) { pc_.machine.dos.MapMemoryFile(kName, std::move(bytes)); }

  static constexpr const char* kName = "korvale2.dat";
  platform::HeadlessPc pc_;
  ResourceArchive archive_;
};

TEST_F(ResourceArchiveTest, FindsEntriesByName) {
  // The seven entries cover case folding, bytes above 127, a trailing space, a repeated name and
  // empty data. MapArchive's result is passed straight on as the name to open.
  archive_.Open(tests::MapArchive(pc_, {{"MAIN.AL", Bytes("list")},
                                        {"panel2.ans", Bytes("panel")},
                                        {"\x80\xE9.ASC", Bytes("high")},
                                        {"TRAIL ", Bytes("trailing")},
                                        {"DUP", Bytes("first")},
                                        {"DUP", Bytes("second")},
                                        {"EMPTY", {}}}));
  EXPECT_EQ(archive_.entryCount, 7);
  struct Case {
    const char* requested;
    int16_t result;
    const char* content;
  } cases[] = {
      {"MAIN.AL", 0, "list"},
      {"main.al", 0, "list"},
      {"Main.Al", 0, "list"},
      {"PANEL2.ANS", 0, "panel"},  // stored in lower case, upper-cased by the reader
      {"\x80\xE9.ASC", 0, "high"},
      {"\x80\xC9.ASC", -1, ""},  // bytes from 128 up must match exactly
      {"TRAIL ", 0, "trailing"},
      {"TRAIL", -1, ""},
      {"DUP", 0, "first"},
      {"", -1, ""},
      {"NOPE", -1, ""},
      {"EMPTY", 0, ""},
      {"MAIN.AL.........................X", -1, ""},  // longer than 32 never matches
  };
  for (const Case& c : cases) {
    // Buffer and size start out dirty, so a lookup that returns -1 or finds an empty entry passes
    // only if it clears both. With clean values, a LoadEntry that left them alone would go
    // unnoticed.
    std::vector<uint8_t> buffer{1, 2, 3};
    int32_t size = 99;
    EXPECT_EQ(archive_.LoadEntry(c.requested, buffer, size), c.result) << c.requested;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.content) << c.requested;
    // The expected size is the length of the content text, so it is 4 for "list" and 0 for both
    // EMPTY and the names that are not found.
    EXPECT_EQ(size, int32_t(std::string(c.content).size())) << c.requested;
  }
  // Close must put the public counters back to zero.
  archive_.Close();
  EXPECT_EQ(archive_.entryCount, 0);
  EXPECT_EQ(archive_.dataStart, 0);
}

TEST_F(ResourceArchiveTest, CountZeroOrNegativeHasNoEntries) {
  // The last value is the smallest int32, -2147483648. It catches a reader that negates the count
  // or treats it as unsigned.
  for (int32_t count : {0, -1, int32_t(0x80000000)}) {
    std::vector<uint8_t> bytes = Bytes("HEADER");
    AppendInt32(bytes, count);
    // One stray byte follows the count, so the file does not end exactly where the data area
    // begins.
    bytes.push_back('x');
    Write(bytes);
    ResourceArchive archive;
    archive.Open(kName);
    // The count is kept as read, not raised to 0, so code that loops over entryCount has to cope
    // with a negative number. The data area still starts at 10: 6 header bytes and 4 for the
    // count.
    EXPECT_EQ(archive.entryCount, count);
    EXPECT_EQ(archive.dataStart, 10) << count;
    std::vector<uint8_t> buffer;
    int32_t size = 7;
    EXPECT_EQ(archive.LoadEntry("X", buffer, size), -1) << count;
    EXPECT_EQ(size, 0);
    archive.Close();
  }
}

TEST_F(ResourceArchiveTest, DataAreaStartsAfterTheDirectory) {
  std::vector<uint8_t> bytes = BuildArchive({{"A", Bytes("12")}, {"BB", Bytes("345")}});
  Write(bytes);
  archive_.Open(kName);
  // The two entries hold 2 + 3 = 5 data bytes at the very end. The records take 13 and 14 bytes
  // (12 plus the name), so dataStart is 10 + 27 = 37 in a file of 42 bytes.
  EXPECT_EQ(archive_.dataStart, int32_t(bytes.size() - 5));
  EXPECT_EQ(archive_.directory[1].name, "BB");
  // Offsets count from dataStart, not from the start of the file: "BB" follows the 2 bytes of "A".
  EXPECT_EQ(archive_.directory[1].offset, 2);
  EXPECT_EQ(archive_.directory[1].size, 3);
}

// The open failures are the host's: a path on disk.
TEST_F(ResourceArchiveTest, MissingFileIsRuntimeError2) {
  ExpectRuntimeError([&] { archive_.Open(::testing::TempDir() + "no-such-archive.dat"); }, 2, "no-such-archive.dat");
}

// A folder or a FIFO by the archive's name is refused at once (a FIFO without a
// writer would block the open or the first read forever), naming the host path.
TEST_F(ResourceArchiveTest, FolderOrFifoIsRuntimeError2) {
  const std::string path = tests::TestFilePath("archive"), folder = path + ".d", fifo = path + ".fifo";
  std::filesystem::create_directory(folder);
  // An ASSERT, since the FIFO case below means nothing unless the FIFO exists.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path, reason;
  } cases[] = {{folder, folder + ": cannot open: is a directory"},
               {fifo, fifo + ": cannot open: is not a regular file"},
               {"/dev/null", "/dev/null: cannot open: is not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each round maps the same DOS name to another host path. The expected text starts with that
    // host path, which shows that the message does not stop at the DOS name.
    pc_.machine.dos.MapFile("korvale2.dat", c.path);
    ExpectRuntimeError([&] { archive_.Open("korvale2.dat"); }, 2, c.reason);
  }
  std::filesystem::remove(folder);
  std::filesystem::remove(fifo);
}

// Each way a file can end too early or break the format ends the program with
// runtime error 100 and an explanation that names the file and the record.
TEST_F(ResourceArchiveTest, BadDirectoriesAreRuntimeError100) {
  // 32 bytes in all: 10 for header and count, 19 for the record, 3 of data. Its first 16 bytes end
  // after the name length and two letters of the name, so the cut falls inside record 1.
  const std::vector<uint8_t> good = BuildArchive({{"MAIN.AL", Bytes("abc")}});
  // Header and count only, 10 bytes. With a count above 0 the directory is missing from its first
  // byte, so the huge count has to fail at record 1.
  auto withCount = [](int32_t count) {
    std::vector<uint8_t> bytes = Bytes("HEADER");
    AppendInt32(bytes, count);
    return bytes;
  };
  // The length is given apart from the name, so the two can disagree: -1 goes with no name bytes
  // at all.
  auto record = [&](int32_t length, const std::string& name, int32_t offset, int32_t size) {
    std::vector<uint8_t> bytes = withCount(1);
    AppendInt32(bytes, length);
    bytes.insert(bytes.end(), name.begin(), name.end());
    AppendInt32(bytes, offset);
    AppendInt32(bytes, size);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"short header", Bytes("HEA"), "header"},
      {"no count", Bytes("HEADER\x01"), "entry count"},
      {"cut in a record", std::vector<uint8_t>(good.begin(), good.begin() + 16), "record 1 of 1"},
      {"huge count", withCount(0x7FFFFFFF), "record 1 of 2147483647"},
      {"name length 33", record(33, std::string(33, 'A'), 0, 0), "name length of 33"},
      {"name length -1", record(-1, "", 0, 0), "name length of -1"},
      {"size 65536", record(1, "A", 0, 65536), "size 65536"},
      {"negative size", record(1, "A", 0, -1), "size -1"},
      {"negative offset", record(1, "A", -5, 1), "offset -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    // A new archive for each case, so that nothing a failed Open leaves behind can affect the next
    // one.
    ResourceArchive archive;
    ExpectRuntimeError([&] { archive.Open(kName); }, 100, c.reason);
    archive.Close();  // the failed Open leaves the file open, as the program's end would
  }
}

TEST_F(ResourceArchiveTest, ShortEntryIsRuntimeError100) {
  std::vector<uint8_t> bytes = BuildArchive({{"MAIN.AL", Bytes("abcdef")}});
  // Only data is cut off, 4 of the 6 bytes remain. The directory is whole, so Open succeeds and
  // the shortage shows only when the entry is loaded.
  bytes.resize(bytes.size() - 2);
  Write(bytes);
  archive_.Open(kName);
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  ExpectRuntimeError([&] { archive_.LoadEntry("MAIN.AL", buffer, size); }, 100, "MAIN.AL");
}

TEST_F(ResourceArchiveTest, FailingSeekOrReadIsRuntimeError100) {
  archive_.Open(tests::MapArchive(pc_, {{"MAIN.AL", Bytes("abcdef")}}));
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  // Set after Open, so that the failure hits LoadEntry's seek and not the reading of the
  // directory.
  pc_.machine.dos.FailSeek(1);
  ExpectRuntimeError([&] { archive_.LoadEntry("MAIN.AL", buffer, size); }, 100, "seek");
  pc_.machine.dos.FailRead(1);
  ExpectRuntimeError([&] { archive_.LoadEntry("MAIN.AL", buffer, size); }, 100, "MAIN.AL");
  EXPECT_EQ(archive_.LoadEntry("MAIN.AL", buffer, size), 0);  // the archive stays usable
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abcdef");
}

}  // namespace
}  // namespace archive
