// Reading a folder of art: every file up to an archive entry's size, the
// sub-folders below it, no links.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "pack/cp437_names.h"
#include "pack/pack_pictures.h"
#include "pack/pack_readers.h"

namespace pack {

namespace {

namespace fs = std::filesystem;

// State of one whole walk, shared by every level of the recursion, so the file and folder counts
// and the picture total in `limits` apply to the pack and not to each folder.
struct FolderWalk {
  std::vector<std::string>& warnings;
  size_t files = 0, folders = 0;
  bool full = false;
  ReadLimits limits;

  void Walk(const fs::path& dir, PackFolder& into, int depth);
  void ReadOne(const fs::path& path, uint64_t size, PackFolder& into);
};

void FolderWalk::ReadOne(const fs::path& path, uint64_t size, PackFolder& into) {
  if (files == kMaxFiles) {
    // The first file past the limit gives the one warning. `full` then ends the loops of Walk at
    // every level.
    if (!full)
      warnings.push_back(path.string() + ": from here on left out, a pack holds " + std::to_string(kMaxFiles) +
                         " files");
    full = true;
    return;
  }
  PackFile file;
  file.name = Utf8ToCp437(path.filename().string());
  const ReadLimits::Decision decision = limits.Take(file.name, size);
  if (decision == ReadLimits::kLeftOut) {
    warnings.push_back(path.string() + ": left out, the pack's pictures are over " +
                       std::to_string(kMaxPackPictureBytes >> 20) + " MiB");
    return;
  }
  // Counted before the read, so a file listed as too large or one that fails to read uses up a
  // place too, while one over the picture total does not.
  ++files;
  if (decision == ReadLimits::kTooLarge) {
    file.tooLarge = true;
    into.files.push_back(std::move(file));
    return;
  }
  std::ifstream in(path, std::ios::binary);
  file.data.resize(size_t(size));
  in.read(reinterpret_cast<char*>(file.data.data()), std::streamsize(size));
  // A file that has become shorter since its size was taken ends up here as well, and is never
  // kept half filled.
  if (!in || in.gcount() != std::streamsize(size)) {
    warnings.push_back(path.string() + ": cannot be read, left out");
    return;
  }
  into.files.push_back(std::move(file));
}

void FolderWalk::Walk(const fs::path& dir, PackFolder& into, int depth) {
  std::error_code code;
  // An error in `code` ends this folder alone: what was read so far stays, the warning below tells
  // of it, and the caller's loop goes on.
  for (fs::directory_iterator it(dir, code), end; !code && !full && it != end; it.increment(code)) {
    const fs::path path = it->path();
    const fs::file_status status = it->symlink_status(code);
    if (code) break;
    if (IsMacClutter(path.filename().string())) continue;
    if (fs::is_symlink(status)) {
      warnings.push_back(path.string() + ": a link, not followed");
    } else if (fs::is_directory(status)) {
      // The top folder has depth 0, so folders are read down to kMaxDepth levels below it.
      if (depth == kMaxDepth || folders == kMaxFolders) {
        warnings.push_back(path.string() + ": left out, too many or too deep folders");
        continue;
      }
      ++folders;
      PackFolder sub;
      sub.name = Utf8ToCp437(path.filename().string());
      Walk(path, sub, depth + 1);
      into.folders.push_back(std::move(sub));
    } else if (fs::is_regular_file(status)) {
      const uintmax_t size = it->file_size(code);
      if (code) break;
      ReadOne(path, size, into);
    }
  }
  if (code) warnings.push_back(dir.string() + ": " + code.message());
}

}  // namespace

bool ReadFolder(const std::string& path, PackFolder& root, std::vector<std::string>& warnings, std::string& error) {
  std::error_code code;
  // Opened once just to test it: Walk would turn the same failure into a warning and leave an
  // empty pack.
  fs::directory_iterator probe(path, code);
  if (code) {
    error = path + ": " + code.message();
    return false;
  }
  FolderWalk walk{warnings, 0, 0, false, {}};
  walk.Walk(path, root, 0);
  return true;
}

}  // namespace pack
