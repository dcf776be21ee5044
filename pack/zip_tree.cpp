// The rules of a ZIP's entries, shared by every ZIP reader.
#include "pack/zip_tree.h"

#include <algorithm>

#include "pack/cp437_names.h"

namespace pack {

// Sorts ZIP entries into a tree of folders and files, one entry at a time. Add splits the name
// into parts, tests the entry and finds or makes its folder; when it answers kUnpack, the file
// waits in members until Unpacked puts it in the tree or Failed drops it. That answer has to come
// before the next Add, which reuses the same members.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts) {
  parts.clear();
  if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return false;
  std::string part;
  // Runs one step past the end so that the last part is closed like the others: "a/./b//c" gives
  // a, b, c.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (part == "..") return false;
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += name[i];
    }
  }
  return true;
}

ZipTree::ZipTree(std::string path, PackFolder& root, std::vector<std::string>& warnings)
    : path_(std::move(path)), root_(root), warnings_(warnings) {}

PackFolder* ZipTree::FolderFor(size_t count) {
  PackFolder* folder = &root_;
  std::string path;
  for (size_t i = 0; i < count; ++i) {
    path += parts_[i] + "/";
    const std::string name = Utf8ToCp437(parts_[i]);
    auto found = std::find_if(folder->folders.begin(), folder->folders.end(),
                              [&name](const PackFolder& sub) { return sub.name == name; });
    if (found == folder->folders.end()) {
      // Depth counts from 0, so 16 nested folders pass and the 17th is refused. Folders already
      // made are still found once the count is used up.
      if (folders_ == kMaxFolders || int(i) >= kMaxDepth) {
        if (leftOut_.insert(path).second)
          warnings_.push_back(path_ + ": " + path + ": left out, too many or too deep folders");
        return nullptr;
      }
      ++folders_;
      folder->folders.push_back(PackFolder{name, {}, {}});
      // push_back may move the vector's elements, so the iterator is taken afresh.
      found = folder->folders.end() - 1;
    }
    folder = &*found;
  }
  return folder;
}

ZipTree::Step ZipTree::Add(const ZipEntry& entry) {
  const std::string& name = entry.name;
  const std::string where = path_ + ": " + name;
  if (!SplitEntryName(name, parts_)) {
    warnings_.push_back(where + ": a name outside the ZIP's own folder, skipped");
    return Step::kNext;
  }
  if (std::any_of(parts_.begin(), parts_.end(), IsMacClutter)) return Step::kNext;
  if (entry.isLink) {
    warnings_.push_back(where + ": a link, skipped");
    return Step::kNext;
  }
  // A name such as "./" leaves no parts; past this point back() and size() - 1 need at least one.
  if (parts_.empty()) return Step::kNext;
  if (name.back() == '/' || name.back() == '\\') {
    FolderFor(parts_.size());
    return Step::kNext;
  }
  if (!entry.hasSize) {
    warnings_.push_back(where + ": no size, skipped");
    return Step::kNext;
  }
  if (entry.size > kMaxDeclaredBytes) {
    warnings_.push_back(where + ": says it holds " + std::to_string(entry.size) +
                        " bytes, more than any art file (a ZIP bomb?): refused");
    return Step::kNext;
  }
  // Tested only here, so folders and skipped entries after the last allowed file don't end the
  // reading.
  if (files_ == kMaxFiles) {
    warnings_.push_back(path_ + ": only its first " + std::to_string(kMaxFiles) + " files are read");
    return Step::kStop;
  }
  PackFile file;
  file.name = Utf8ToCp437(parts_.back());
  const ReadLimits::Decision decision = limits_.Take(file.name, entry.size);
  if (decision == ReadLimits::kLeftOut) {
    warnings_.push_back(where + ": left out, the pack's pictures are over " +
                        std::to_string(kMaxPackPictureBytes >> 20) + " MiB");
    return Step::kNext;
  }
  PackFolder* folder = FolderFor(parts_.size() - 1);
  if (!folder) return Step::kNext;
  // Counted before unpacking: a file that later fails still uses up one of the kMaxFiles.
  ++files_;
  if (decision == ReadLimits::kTooLarge) {
    file.tooLarge = true;
    folder->files.push_back(std::move(file));
    return Step::kNext;
  }
  where_ = where;
  size_ = entry.size;
  file_ = std::move(file);
  // Points into a vector that a later FolderFor may move, so it holds only until the next Add.
  folder_ = folder;
  return Step::kUnpack;
}

void ZipTree::Unpacked(std::vector<uint8_t> data) {
  // The reader stops at size + 1 bytes: an entry declared as 100 that yields 101 is caught as
  // longer, without unpacking the rest.
  if (data.size() != size_) {
    warnings_.push_back(where_ + ": its data is " + (data.size() > size_ ? "longer" : "shorter") +
                        " than it says (a ZIP bomb?): refused");
    return;
  }
  file_.data = std::move(data);
  folder_->files.push_back(std::move(file_));
}

void ZipTree::Failed(const std::string& what) { warnings_.push_back(where_ + ": " + what + ", skipped"); }

}  // namespace pack
