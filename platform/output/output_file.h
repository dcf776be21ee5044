// Output files that appear whole or not at all: written under a temporary name
// in the folder of the final name, and renamed over it only when complete.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Why `path` may not be written as an output ("PATH: reason"), or an empty string.
// An existing path that is not a regular file (a device, a FIFO, a directory) is
// refused, and so is a symbolic link, even to a regular file: the link is neither
// replaced by a plain file nor written through.
std::string CheckOutputPath(const std::string& path);

// A failed write, a refused path, an early return (the destructor) or an
// interruption by SIGINT, SIGTERM or SIGHUP removes the temporary file; the file
// that was under the final name stays as it was until Commit replaces it.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Discard(); }

  // False with `error` ("PATH: reason") when the path is refused or the
  // temporary file cannot be made.
  bool Open(const std::string& path, std::string& error);
  // Appends. After the first failure nothing more is written; Commit reports it.
  bool Write(const void* data, size_t size);
  // Overwrites bytes already written at `offset` (a header completed at the end).
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  // Flushes to disk and renames the temporary over the final path. False with
  // `error` ("PATH: reason"); the temporary is removed then.
  bool Commit(std::string& error);
  // Removes the temporary file, if any.
  void Discard();

  bool failed() const { return failedErrno_ != 0; }
  // Off: Commit renames without waiting for the disk, for a caller that syncs
  // many files at once when it is done.
  void set_sync_each(bool on) { syncEach_ = on; }

 private:
  bool Fail();
  std::string ErrorText() const;

  std::string path_, temporary_;
  std::FILE* file_ = nullptr;
  int slot_ = -1;  // where an interruption finds the temporary file
  int failedErrno_ = 0;
  bool syncEach_ = true;
};

// A new file made from `pattern` as mkstemps makes it (six X before the last
// `suffixLength` bytes), which an interruption removes as it removes an
// OutputFile's temporary, until ForgetTemporaryFile(slot). Its descriptor, or
// -1 with errno set.
int CreateTemporaryFile(std::string& pattern, int suffixLength, int& slot);
// After the file was renamed or removed.
void ForgetTemporaryFile(int slot);
// The mode a plain create gives a new file under the umask (mkstemps makes it 0600).
mode_t NewFileMode();

// A whole file written through an OutputFile. False with `error` ("PATH: reason").
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace platform
