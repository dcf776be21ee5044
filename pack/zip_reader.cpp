// Reading a ZIP of art through libzip: names decoded as the ZIP says, hostile
// entries skipped, sizes checked before and while unpacking.
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>

#include "pack/cp437_names.h"
#include "pack/pack_readers.h"

namespace pack {

namespace {

// Reads a ZIP's entries one by one into an in-memory tree of folders and files. ReadZip checks
// each entry's name, attributes and declared size, and unpacks only what passes. The parts that
// SplitEntryName finds lead FolderFor to the folder that takes the file, created on the way if
// need be. One count of files and one of folders run through the whole ZIP to keep its limits. The
// closers release libzip's handles on every exit, an entry's before its archive's.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The parts of an entry's name, or none when it must not be taken: an absolute
// name, a drive, or a ".." part. Both slashes separate folders.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts) {
  parts.clear();
  // Refusing an empty name also lets ReadZip call back() on names that pass.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return false;
  std::string part;
  // Runs one step past the end, so the end of the name closes the last part as a slash would.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (part == "..") return false;
      // Doubled slashes and "." add nothing: "Zoo//./X.ANS" gives Zoo and X.ANS.
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += name[i];
    }
  }
  return true;
}

// The upper 16 bits hold a file mode only for entries made on Unix. Attributes that cannot be read
// count as no link.
bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Walks the first `count` parts down from the root and adds missing folders. The reference holds
// only until the folder list around it grows, so use it before the next call.
PackFolder& FolderFor(PackFolder& root, const std::vector<std::string>& parts, size_t count, size_t& folders) {
  PackFolder* folder = &root;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = Utf8ToCp437(parts[i]);
    auto found = std::find_if(folder->folders.begin(), folder->folders.end(),
                              [&name](const PackFolder& sub) { return sub.name == name; });
    if (found == folder->folders.end()) {
      // At a limit the deepest folder reached takes the file, so it is kept, only higher up.
      // Folders that already exist are still entered.
      if (folders == kMaxFolders || int(i) >= kMaxDepth) return *folder;
      ++folders;
      folder->folders.push_back(PackFolder{name, {}, {}});
      // push_back may move the elements, so the iterator is taken anew.
      found = folder->folders.end() - 1;
    }
    folder = &*found;
  }
  return *folder;
}

}  // namespace

bool ReadZip(const std::string& path, PackFolder& root, std::vector<std::string>& warnings, std::string& error) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, code);
    error = path + ": not a readable ZIP: " + zip_error_strerror(&reason);
    // Frees the reason's text, which `error` has copied by now.
    zip_error_fini(&reason);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  size_t files = 0, folders = 0;
  std::vector<std::string> parts;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = zip_uint64_t(i);
    const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_STRICT);
    if (!rawName) continue;
    const std::string name = rawName;
    const std::string where = path + ": " + name;
    if (!SplitEntryName(name, parts)) {
      warnings.push_back(where + ": a name outside the ZIP's own folder, skipped");
      continue;
    }
    if (std::any_of(parts.begin(), parts.end(), IsMacClutter)) continue;
    if (IsLink(archive.get(), index)) {
      warnings.push_back(where + ": a link, skipped");
      continue;
    }
    const bool isFolder = name.back() == '/' || name.back() == '\\';
    // A name such as "./" leaves no parts; parts.back() and parts.size() - 1 below need at least
    // one.
    if (parts.empty()) continue;
    if (isFolder) {
      FolderFor(root, parts, parts.size(), folders);
      continue;
    }
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
      warnings.push_back(where + ": no size, skipped");
      continue;
    }
    if (stat.size > kMaxDeclaredBytes) {
      warnings.push_back(where + ": says it holds " + std::to_string(stat.size) +
                         " bytes, more than any art file (a ZIP bomb?): refused");
      continue;
    }
    // Tested before counting, so a ZIP of exactly 1400 files gives no warning. Files skipped later
    // as damaged still count.
    if (files == kMaxFiles) {
      warnings.push_back(path + ": only its first " + std::to_string(kMaxFiles) + " files are read");
      break;
    }
    ++files;
    PackFile file;
    file.name = Utf8ToCp437(parts.back());
    PackFolder& folder = FolderFor(root, parts, parts.size() - 1, folders);
    if (stat.size > kMaxEntryBytes) {
      file.tooLarge = true;
      folder.files.push_back(std::move(file));
      continue;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(archive.get(), index, 0));
    if (!entry) {
      warnings.push_back(where + ": cannot be unpacked (" + zip_strerror(archive.get()) + "), skipped");
      continue;
    }
    // One byte more than it says is enough to catch data that runs past its size.
    file.data.resize(size_t(stat.size) + 1);
    zip_uint64_t got = 0;
    zip_int64_t n = 0;
    // zip_fread may return less than asked, so it is repeated until the buffer is full, the data
    // ends (0) or an error comes (negative).
    while (got < file.data.size() && (n = zip_fread(entry.get(), file.data.data() + got, file.data.size() - got)) > 0)
      got += zip_uint64_t(n);
    if (n < 0) {
      warnings.push_back(where + ": damaged (" + zip_file_strerror(entry.get()) + "), skipped");
      continue;
    }
    // An entry that says 10 bytes but yields more fills the 11-byte buffer, and 11 is not 10.
    if (got != stat.size) {
      warnings.push_back(where + ": its data is " + (got > stat.size ? "longer" : "shorter") +
                         " than it says (a ZIP bomb?): refused");
      continue;
    }
    // Drops the spare byte that was there for the size check.
    file.data.resize(size_t(got));
    folder.files.push_back(std::move(file));
  }
  return true;
}

}  // namespace pack
