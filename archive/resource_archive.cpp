/*
 * Reads an archive's directory once and then fetches single entries by name from the file, which
 * stays open between calls. Open reads the records in sequence and takes the position after the
 * last one as the start of the data area; LoadEntry searches the directory and seeks from there.
 * Names are upper-cased both when stored and when requested, so a plain comparison is enough.
 * Errors in the file are raised as runtime errors, while a name that is not found is an ordinary
 * result.
 */
#include "archive/resource_archive.h"

#include <cerrno>
#include <cstring>

#include "platform/machine/fatal.h"
#include "platform/machine/pc.h"

namespace archive {

namespace {

using platform::ErrorSite;

// Each stage of reading has a site of its own that goes with the runtime error; the header and the
// entry count share the directory's.
constexpr ErrorSite kOpenSite{0x0003, 0x0021};
constexpr ErrorSite kDirectorySite{0x0003, 0x0067};
constexpr ErrorSite kSeekSite{0x0003, 0x012C};
constexpr ErrorSite kEntrySite{0x0003, 0x0158};

// DOS's error number for a failed open. A folder or a FIFO is no file of that
// name, as DOS would find none.
int DosOpenError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return 5;
    case EMFILE:
      return 4;
    default:
      return platform::kErrorFileNotFound;
  }
}

}  // namespace

std::string UpperCaseName(std::string name) {
  // Compares plain byte ranges, so the result does not depend on a locale and bytes from 80h up
  // stay as they are.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

void ResourceArchive::Open(const std::string& fileName) {
  // Messages name the host file, which is not this name when a pack was chosen.
  fileName_ = platform::Pc().dos.HostPath(fileName);
  int error = 0;
  file_ = platform::Pc().dos.Open(fileName, error);
  if (!file_)
    platform::RaiseRuntimeError(DosOpenError(error), kOpenSite,
                                fileName_ + ": cannot open: " + platform::DosFiles::OpenErrorText(error));

  uint8_t header[kHeaderSize];
  ReadExact(header, kHeaderSize, "the header");
  entryCount = ReadInt32("the entry count");
  directory.clear();
  // Records are read one by one, never reserved by the count: a count larger
  // than the file can hold ends in a short read like any other.
  for (int32_t i = 0; i < entryCount; ++i) {
    const std::string record = "directory record " + std::to_string(i + 1) + " of " + std::to_string(entryCount);
    ArchiveEntry entry;
    int32_t length = ReadInt32(record);
    // Checked before the resize below, where a negative length would turn into a huge unsigned
    // size.
    if (length < 0 || length > kMaxNameLength)
      platform::RaiseRuntimeError(
          platform::kErrorReadPastEnd, kDirectorySite,
          fileName + ": " + record + " has a name length of " + std::to_string(length) + " (0 to 32 allowed)");
    entry.name.resize(size_t(length));
    ReadExact(entry.name.data(), length, record);
    entry.name = UpperCaseName(std::move(entry.name));
    entry.offset = ReadInt32(record);
    entry.size = ReadInt32(record);
    // An offset past the end of the file is not noticed here but when LoadEntry reads the entry.
    if (entry.offset < 0 || entry.size < 0 || entry.size > kMaxEntrySize)
      platform::RaiseRuntimeError(platform::kErrorReadPastEnd, kDirectorySite,
                                  fileName + ": " + record + " (\"" + entry.name + "\") has offset " +
                                      std::to_string(entry.offset) + " and size " + std::to_string(entry.size) +
                                      " (offset 0 or more, size 0 to 65535 allowed)");
    directory.push_back(std::move(entry));
  }
  // Right only directly after the last record has been read. Names "A" and "BB" give 10 + 13 + 14
  // = 37; with no records it is 10.
  dataStart = int32_t(platform::Pc().dos.Tell(file_));
}

int16_t ResourceArchive::LoadEntry(const std::string& name, std::vector<uint8_t>& buffer, int32_t& size) {
  // Cleared before any return, so a caller never keeps the previous entry's bytes.
  buffer.clear();
  size = 0;
  if (entryCount <= 0 || name.empty()) return -1;
  const std::string wanted = UpperCaseName(name);
  for (const ArchiveEntry& entry : directory) {
    // The search stops at the first match, so of two entries with the same name the later one
    // cannot be reached.
    if (entry.name != wanted) continue;
    if (!platform::Pc().dos.Seek(file_, long(dataStart) + entry.offset))
      platform::RaiseRuntimeError(platform::kErrorReadPastEnd, kSeekSite,
                                  fileName_ + ": cannot seek to entry \"" + entry.name + "\"");
    size = entry.size;
    buffer.resize(size_t(entry.size));
    long got = platform::Pc().dos.Read(file_, buffer.data(), entry.size);
    // A negative result is a failed read; a smaller count means that the file ends inside the
    // entry.
    if (got != entry.size)
      platform::RaiseRuntimeError(platform::kErrorReadPastEnd, kEntrySite,
                                  fileName_ + ": entry \"" + entry.name + "\" (" + std::to_string(entry.size) +
                                      " bytes at offset " + std::to_string(entry.offset) + ") " +
                                      (got < 0 ? "cannot be read (read failed)" : "ends past the end of the file"));
    return 0;
  }
  return -1;
}

void ResourceArchive::Close() {
  platform::Pc().dos.Close(file_);
  file_ = 0;
  directory.clear();
  // With a count of 0, LoadEntry returns -1 before it touches the file.
  entryCount = 0;
  dataStart = 0;
}

void ResourceArchive::ReadExact(void* into, long count, const std::string& what) {
  // An empty name has nothing to read, so it cannot fail at the end of the file.
  if (count == 0) return;
  long got = platform::Pc().dos.Read(file_, into, count);
  if (got != count)
    platform::RaiseRuntimeError(platform::kErrorReadPastEnd, kDirectorySite,
                                fileName_ + ": the file ends inside " + what + (got < 0 ? " (read failed)" : ""));
}

int32_t ResourceArchive::ReadInt32(const std::string& what) {
  uint8_t bytes[4];
  ReadExact(bytes, 4, what);
  // Combined as unsigned so that the top byte may fill the sign bit: four bytes of FFh give -1.
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

}  // namespace archive
