// The DOS file services the program uses: open for reading, read, seek, close.
// One seam, so that a test can make the Nth read or seek fail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace platform {

class DosFiles {
 public:
  DosFiles() = default;
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;
  ~DosFiles();

  // A handle of 1 or more, or 0 with `error` set to the reason: an errno, or
  // kNotRegularFile. Only regular files open: a FIFO would block the program
  // forever and a device or folder has no archive in it.
  int Open(const std::string& name, int& error);
  static constexpr int kNotRegularFile = -1;
  // The reason for an `error` of Open, in words for a message.
  static std::string OpenErrorText(int error);
  // The host file a DOS name opens (the mapped path, or the name itself).
  std::string HostPath(const std::string& dosName) const;
  // Bytes read (fewer at the end of the file), or -1 on failure.
  long Read(int handle, void* buffer, long count);
  bool Seek(int handle, long position);
  long Tell(int handle);
  void Close(int handle);

  // The file the program opens as `dosName` is the host file `hostPath` instead
  // (the pack chosen on the command line).
  void MapFile(const std::string& dosName, std::string hostPath) { hostPaths_[dosName] = std::move(hostPath); }
  // The file the program opens as `dosName` is these bytes (a pack built in memory).
  void MapMemoryFile(const std::string& dosName, std::vector<uint8_t> bytes) {
    memoryFiles_[dosName] = std::move(bytes);
  }

  // Fault injection for tests: the Nth call from now (1 = the next) fails.
  void FailRead(int nth) { readFailsIn_ = nth; }
  void FailSeek(int nth) { seekFailsIn_ = nth; }

 private:
  static constexpr int kHandles = 8;
  std::FILE* files_[kHandles] = {};
  std::map<std::string, std::string> hostPaths_;
  std::map<std::string, std::vector<uint8_t>> memoryFiles_;
  int readFailsIn_ = 0;
  int seekFailsIn_ = 0;
};

}  // namespace platform
