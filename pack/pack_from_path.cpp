// A folder or ZIP named on the command line, built in memory.
#include "pack/pack_from_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "archive/resource_archive.h"
#include "pack/pack_readers.h"
#include "platform/machine/printable.h"

namespace pack {

namespace {

// The extension alone is enough, even if the file does not exist; the first bytes are read for
// other names.
bool LooksLikeZip(const std::string& path) {
  const std::string extension = archive::UpperCaseName(std::filesystem::path(path).extension().string());
  if (extension == ".ZIP") return true;
  // Only a regular file is looked into: opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char magic[4] = {};
  // A file shorter than four bytes gives a short read and is no ZIP.
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, magic, sizeof magic) == sizeof magic;
  ::close(fd);
  // "PK" 3 4 starts a ZIP's first entry; "PK" 5 6 is the end record, which comes first in a ZIP
  // without entries.
  return read && magic[0] == 'P' && magic[1] == 'K' &&
         ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

}  // namespace

bool IsFolderOrZip(const std::string& path) {
  std::error_code code;
  // With `code` passed, a missing path gives false instead of an exception.
  return std::filesystem::is_directory(path, code) || LooksLikeZip(path);
}

bool BuildPackFrom(const std::string& path, BuiltPack& pack, std::string& error) {
  PackFolder root;
  std::vector<std::string> warnings;
  std::error_code code;
  const bool read = std::filesystem::is_directory(path, code) ? ReadFolder(path, root, warnings, error)
                                                              : ReadZip(path, root, warnings, error);
  if (!read) return false;
  pack = BuildPack(root);
  // Has to follow BuildPack, whose result replaces all of `pack`. The reader's warnings go in
  // front.
  pack.warnings.insert(pack.warnings.begin(), warnings.begin(), warnings.end());
  return true;
}

void PrintPackWarnings(const BuiltPack& pack, const std::string& path, const std::string& program) {
  for (const std::string& notice : PackNotices(pack, path))
    std::fprintf(stderr, "%s: %s\n", program.c_str(), platform::Printable(notice).c_str());
}

}  // namespace pack
