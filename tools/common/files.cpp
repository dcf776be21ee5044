// File helpers of the tools.
#include "tools/common/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/output/output_file.h"

namespace tools {

bool ReadFileBytes(const std::string& path, InputLimit limit, std::vector<uint8_t>& bytes, std::string& error) {
  const bool standardInput = path == "-";
  std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t n;
  // Cleared so that a read error cannot be reported with the leftover code of an earlier call.
  errno = 0;
  // Reading stops one byte past the limit, which is enough to tell "too long" from "just fits".
  // With a limit of 65535 at most 65536 bytes are read; a file of exactly 65535 passes.
  while (bytes.size() <= limit.bytes &&
         (n = std::fread(chunk, 1, std::min(sizeof chunk, limit.bytes + 1 - bytes.size()), file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(file);
  // Saved before fclose, which may change errno.
  const int readErrno = errno;
  if (!standardInput) std::fclose(file);
  if (failed) {
    error = path + ": cannot read: " + std::strerror(readErrno);
    return false;
  }
  if (bytes.size() > limit.bytes) {
    error = path + ": more than " + std::to_string(limit.bytes) + " bytes; " + limit.why;
    bytes.clear();
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string& error) {
  return platform::WriteOutputFile(path, data, size, error);
}

std::string FileIdentity(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link and its target get the same identity, and so do two
  // hard links to one file.
  if (::stat(path.c_str(), &st) == 0) return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  std::error_code code;
  const std::filesystem::path absolute = std::filesystem::absolute(path, code);
  if (code || path.empty()) return "";
  // Resolves the part of the path that exists and tidies up the rest, so a file not yet made can
  // still be compared by name.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, code);
  return code ? "" : resolved.string();  // absolute, so never like "device:inode"
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::string identity = FileIdentity(a);
  // Two paths that cannot be resolved both have an empty identity; without the first test they
  // would count as one file.
  return !identity.empty() && identity == FileIdentity(b);
}

std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs) {
  if (std::string problem = platform::CheckOutputPath(output); !problem.empty()) return problem;
  for (const std::string& input : inputs)
    if (SameFile(output, input)) return output + ": names the same file as the input " + input + "; not overwritten";
  return "";
}

}  // namespace tools
