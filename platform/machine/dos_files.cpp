/*
 * Gives the program numbered handles on read-only C streams. Open looks for the name among the
 * memory files first and otherwise opens the host path that HostPath finds; Read, Seek, Tell and
 * Close then work on the slot at handle - 1. The destructor closes what is still open. Read and
 * Seek can be made to fail through countdowns that FaultDue keeps.
 */
#include "platform/machine/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Counts down an injected fault; true when this call is the one that fails.
bool FaultDue(int& countdown) {
  // Zero means no fault is set. A countdown of 3 lets two calls pass, fails the third and is then
  // back at zero, so a fault happens once.
  if (countdown <= 0) return false;
  return --countdown == 0;
}

// Opens a host file for reading only if it is a regular file. The open does not
// wait for a writer on a FIFO; the type is checked on the opened file itself.
std::FILE* OpenRegularFile(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // The info is zeroed above, so a failed fstat does not look like a directory and reports
    // kNotRegularFile.
    error = S_ISDIR(info.st_mode) ? EISDIR : DosFiles::kNotRegularFile;
    ::close(fd);
    return nullptr;
  }
  // On success the stream owns the descriptor and fclose closes it; on failure it must still be
  // closed here.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    error = errno;
    ::close(fd);
  }
  return file;
}

}  // namespace

std::string DosFiles::OpenErrorText(int error) {
  if (error == EISDIR) return "is a directory";
  if (error == kNotRegularFile) return "is not a regular file";
  return std::strerror(error);
}

std::string DosFiles::HostPath(const std::string& dosName) const {
  auto mapped = hostPaths_.find(dosName);
  return mapped != hostPaths_.end() ? mapped->second : dosName;
}

DosFiles::~DosFiles() {
  for (std::FILE*& file : files_)
    if (file) std::fclose(file);
}

int DosFiles::Open(const std::string& name, int& error) {
  for (int i = 0; i < kHandles; ++i) {
    if (files_[i]) continue;
    auto memory = memoryFiles_.find(name);
    if (memory != memoryFiles_.end()) {
      // The stream reads the vector's bytes in place, so the map entry must stay as it is until
      // the handle is closed.
      files_[i] = fmemopen(memory->second.data(), memory->second.size(), "rb");
      if (!files_[i]) error = errno;
    } else {
      files_[i] = OpenRegularFile(HostPath(name), error);
    }
    if (!files_[i]) return 0;
    error = 0;
    // Handles are slot numbers plus one, which leaves 0 free to mean failure.
    return i + 1;
  }
  error = EMFILE;
  return 0;
}

long DosFiles::Read(int handle, void* buffer, long count) {
  // The fault check comes last, so a call with a bad handle does not use up the countdown.
  if (handle < 1 || handle > kHandles || !files_[handle - 1] || FaultDue(readFailsIn_)) return -1;
  size_t got = std::fread(buffer, 1, size_t(count), files_[handle - 1]);
  // A short count alone is the end of the file; only the stream's error flag makes it a failure.
  if (got < size_t(count) && std::ferror(files_[handle - 1])) return -1;
  return long(got);
}

bool DosFiles::Seek(int handle, long position) {
  if (handle < 1 || handle > kHandles || !files_[handle - 1] || FaultDue(seekFailsIn_)) return false;
  return std::fseek(files_[handle - 1], position, SEEK_SET) == 0;
}

long DosFiles::Tell(int handle) {
  if (handle < 1 || handle > kHandles || !files_[handle - 1]) return -1;
  return std::ftell(files_[handle - 1]);
}

void DosFiles::Close(int handle) {
  if (handle < 1 || handle > kHandles || !files_[handle - 1]) return;
  std::fclose(files_[handle - 1]);
  files_[handle - 1] = nullptr;
}

}  // namespace platform
