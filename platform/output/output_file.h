// Output files that appear whole or not at all: written under a temporary name
// in the folder of the final name, and renamed over it only when complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Why `path` may not be written as an output ("PATH: reason"), or an empty string.
// An existing path that is not a regular file (a device, a FIFO, a directory) is
// refused, and so is a symbolic link, even to a regular file: the link is neither
// replaced by a plain file nor written through.
std::string CheckOutputPath(const std::string& path);

// How the temporary file is named, beside the final PATH: hidden (".NAME.XXXXXX")
// for a file written in a moment, or "PATH.XXXXXX.part" for a recording that may
// take hours, so that the folder shows it coming.
enum class TemporaryName { kHidden, kPart };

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
  // temporary file cannot be made. The temporary file is a new one of its own,
  // never a link or a FIFO that lies there, with the mode of the file it
  // replaces (a new file's mode under the umask when there is none).
  bool Open(const std::string& path, std::string& error, TemporaryName naming = TemporaryName::kHidden);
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
  // For a writer that writes and seeks through the open temporary file itself,
  // never together with Write; one that reads it back opens it by its name.
  int descriptor() const { return file_ ? fileno(file_) : -1; }
  const std::string& temporary_path() const { return temporary_; }

 private:
  bool Fail();
  std::string ErrorText() const;

  std::string path_, temporary_;
  std::FILE* file_ = nullptr;
  int slot_ = -1;  // where an interruption finds the temporary file
  int failedErrno_ = 0;
  bool syncEach_ = true;
};

// A whole file written through an OutputFile. False with `error` ("PATH: reason").
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace platform
