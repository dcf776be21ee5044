// Reading a ZIP of art through libzip: names decoded as the ZIP says, the
// entries taken by the rules every ZIP reader keeps (zip_tree.h).
#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "pack/pack_readers.h"
#include "pack/zip_entries.h"
#include "pack/zip_tree.h"

namespace pack {

// The upper 16 bits hold a file mode only for entries made on Unix. Attributes that cannot be read
// count as no link.
bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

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

using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// Null with `error` when the file is no ZIP libzip can read.
ZipArchive OpenZip(const std::string& path, std::string& error) {
  int code = 0;
  ZipArchive archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, code);
    error = path + ": not a readable ZIP: " + zip_error_strerror(&reason);
    zip_error_fini(&reason);
  }
  return archive;
}

// False for an entry that libzip gives no name for.
bool DescribeEntry(zip_t* archive, zip_uint64_t index, ZipEntry& entry) {
  const char* name = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
  if (!name) return false;
  entry.name = name;
  entry.isLink = IsLink(archive, index);
  zip_stat_t stat;
  entry.hasSize = zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
  entry.size = entry.hasSize ? stat.size : 0;
  return true;
}

// Unpacks an entry the tree asked for and hands the tree its bytes or the failure.
void Unpack(zip_t* archive, zip_uint64_t index, uint64_t size, ZipTree& tree) {
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) return tree.Failed(std::string("cannot be unpacked (") + zip_strerror(archive) + ")");
  // One byte more than it says is enough to catch data that runs past its size.
  std::vector<uint8_t> data(size_t(size) + 1);
  zip_uint64_t got = 0;
  zip_int64_t n = 0;
  while (got < data.size() && (n = zip_fread(file.get(), data.data() + got, data.size() - got)) > 0)
    got += zip_uint64_t(n);
  if (n < 0) return tree.Failed(std::string("damaged (") + zip_file_strerror(file.get()) + ")");
  data.resize(size_t(got));
  tree.Unpacked(std::move(data));
}

}  // namespace

bool ReadZip(const std::string& path, PackFolder& root, std::vector<std::string>& warnings, std::string& error) {
  const ZipArchive archive = OpenZip(path, error);
  if (!archive) return false;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  ZipTree tree(path, root, warnings);
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = zip_uint64_t(i);
    ZipEntry entry;
    if (!DescribeEntry(archive.get(), index, entry)) continue;
    const ZipTree::Step step = tree.Add(entry);
    if (step == ZipTree::Step::kStop) break;
    if (step == ZipTree::Step::kUnpack) Unpack(archive.get(), index, entry.size, tree);
  }
  return true;
}

}  // namespace pack
