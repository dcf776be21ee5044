// What every ZIP reader does with the entries it finds, whatever unpacks them
// (libzip in the window, the browser in the page): names that leave the ZIP's
// folder, links and a Mac's clutter skipped, folders made within the limits,
// sizes checked before and after unpacking.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pack/pack_pictures.h"
#include "pack/pack_tree.h"

namespace pack {

// A ZIP entry that says it holds more than this is taken for a ZIP bomb and
// refused; so is one whose data runs past what it says. No entry is ever
// unpacked beyond one byte more than ReadLimits takes.
constexpr uint64_t kMaxDeclaredBytes = uint64_t(64) << 20;
constexpr int kMaxDepth = 16;

// The parts of an entry's name, or false when it must not be taken: an absolute
// name, a drive, or a ".." part. Both slashes separate folders; "." and empty
// parts are dropped.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts);

// An entry as the ZIP's directory describes it.
struct ZipEntry {
  std::string name;  // UTF-8 (names not marked so are decoded from CP437)
  bool isLink = false;
  bool hasSize = true;
  uint64_t size = 0;
};

class ZipTree {
 public:
  // `path` names the ZIP in warnings.
  ZipTree(std::string path, PackFolder& root, std::vector<std::string>& warnings);

  enum class Step { kNext, kUnpack, kStop };
  // kUnpack: the reader unpacks at most `size` + 1 bytes of the entry and hands
  // them to Unpacked, or its failure to Failed. kStop: no further entry is read.
  Step Add(const ZipEntry& entry);
  void Unpacked(std::vector<uint8_t> data);
  // `what` is the reason, as "damaged (CRC error)".
  void Failed(const std::string& what);

 private:
  // The folder of the first `count` parts, made where needed; none when it is
  // past the limits of folders and depth (warned about once, as the folder reader does).
  PackFolder* FolderFor(size_t count);

  std::string path_;
  PackFolder& root_;
  std::vector<std::string>& warnings_;
  size_t files_ = 0, folders_ = 0;
  std::set<std::string> leftOut_;  // folders past the limits, by their path in the ZIP
  ReadLimits limits_;
  std::vector<std::string> parts_;
  std::string where_;  // the entry being unpacked, for its warnings
  uint64_t size_ = 0;
  PackFile file_;
  PackFolder* folder_ = nullptr;
};

}  // namespace pack
