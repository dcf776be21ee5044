// A folder or a ZIP read into memory: its files and sub-folders, as the pack
// builder turns them into an archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// Files larger than an archive entry can hold are listed but not read.
constexpr uint64_t kMaxEntryBytes = 65535;
// At most this many files and folders are read from one pack: with the lists
// and the program's own files they must fit the archive's 1598 entries.
constexpr size_t kMaxFiles = 1400;
constexpr size_t kMaxFolders = 100;

struct PackFile {
  std::string name;  // CP437, as the list shows it
  std::vector<uint8_t> data;
  bool tooLarge = false;  // over kMaxEntryBytes: data is empty
};

struct PackFolder {
  std::string name;  // CP437
  std::vector<PackFolder> folders;
  std::vector<PackFile> files;
};

// Counts the files of a tree, sub-folders included.
size_t CountFiles(const PackFolder& folder);

// What a Mac adds to the folders it zips: the "__MACOSX" folder and "._NAME"
// resource forks. They hold no art, and "._X.ANS" would list as a piece.
inline bool IsMacClutter(const std::string& name) { return name == "__MACOSX" || name.rfind("._", 0) == 0; }

}  // namespace pack
