// The resource archive "korvale2.dat": one file holding every picture, text,
// list, font and module of the program, opened once and read entry by entry.
//
// File layout (little-endian):
//   0   6 bytes  header, not examined
//   6   int32    entry count; 0 or below: no entries
//   10  records  per entry: int32 name length L (0..32), L name bytes,
//                int32 offset (from the start of the data area), int32 size (0..65535)
//   then the data area
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// The archive's file name: the program opens it by this name in the current
// folder (unless the DOS files map it elsewhere), and looks for it by this name.
inline constexpr const char* kArchiveName = "korvale2.dat";

constexpr int kMaxNameLength = 32;
constexpr int32_t kMaxEntrySize = 65535;
constexpr int kMaxEntries = 1598;  // the directory must fit one 64 KB block (41 bytes a record)
constexpr int kHeaderSize = 6;

struct ArchiveEntry {
  std::string name;  // upper-cased, at most 32 bytes
  int32_t size = 0;
  int32_t offset = 0;
};

class ResourceArchive {
 public:
  // Opens the file and reads the whole directory. An open failure, a short read
  // or a record outside the format ends the program with its runtime error.
  void Open(const std::string& fileName);
  // 0 with a new buffer of `size` bytes (empty for size 0), or -1 with an empty
  // buffer and size 0 when no entry carries the name (a-z match A-Z).
  int16_t LoadEntry(const std::string& name, std::vector<uint8_t>& buffer, int32_t& size);
  void Close();

  int32_t dataStart = 0;
  int32_t entryCount = 0;
  std::vector<ArchiveEntry> directory;

 private:
  void ReadExact(void* into, long count, const std::string& what);
  int32_t ReadInt32(const std::string& what);

  int file_ = 0;
  std::string fileName_;
};

// Upper-cases a to z and nothing else, as the archive compares names.
std::string UpperCaseName(std::string name);

}  // namespace archive
