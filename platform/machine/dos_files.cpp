#include "platform/machine/dos_files.h"

#include <cerrno>

namespace platform {

namespace {

// Counts down an injected fault; true when this call is the one that fails.
bool FaultDue(int& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

}  // namespace

DosFiles::~DosFiles() {
  for (std::FILE*& file : files_)
    if (file) std::fclose(file);
}

int DosFiles::Open(const std::string& name, int& error) {
  for (int i = 0; i < kHandles; ++i) {
    if (files_[i]) continue;
    auto memory = memoryFiles_.find(name);
    auto mapped = hostPaths_.find(name);
    if (memory != memoryFiles_.end()) {
      files_[i] = fmemopen(memory->second.data(), memory->second.size(), "rb");
    } else {
      files_[i] = std::fopen(mapped != hostPaths_.end() ? mapped->second.c_str() : name.c_str(), "rb");
    }
    if (!files_[i]) {
      error = errno;
      return 0;
    }
    error = 0;
    return i + 1;
  }
  error = EMFILE;
  return 0;
}

long DosFiles::Read(int handle, void* buffer, long count) {
  if (handle < 1 || handle > kHandles || !files_[handle - 1] || FaultDue(readFailsIn_)) return -1;
  size_t got = std::fread(buffer, 1, size_t(count), files_[handle - 1]);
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
