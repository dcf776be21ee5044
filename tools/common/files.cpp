// File helpers of the tools.
#include "tools/common/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/headless/output_file.h"

namespace tools {

// The content is gathered in chunks of 65536 bytes, so the size needn't be known beforehand. bytes
// is replaced, not extended; after a read error it holds the part that was read, and after a
// failed open it is unchanged.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(file);
  // Saved before fclose, which may change errno.
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    error = path + ": cannot read: " + std::strerror(readErrno);
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string& error) {
  return platform::WriteOutputFile(path, data, size, error);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // A name that can't be looked up gives false, so an output that doesn't exist yet matches no
  // input.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs) {
  // The path itself is judged first; after that the first matching input decides the message.
  if (std::string problem = platform::CheckOutputPath(output); !problem.empty()) return problem;
  for (const std::string& input : inputs)
    if (SameFile(output, input)) return output + ": names the same file as the input " + input + "; not overwritten";
  return "";
}

}  // namespace tools
