// Whole-file reads and writes for the tools, with errors that name the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The most a tool takes of one input, and why, for the message.
struct InputLimit {
  size_t bytes;
  const char* why;  // "an archive entry holds at most 65535"
};
// Art, modules, fonts and the files of an archive: what fits an archive entry.
inline constexpr InputLimit kEntryLimit{65535, "an archive entry holds at most 65535"};

// False with `error` ("PATH: reason") when the file cannot be read whole, or when
// it holds more than `limit` (then only limit + 1 bytes are read, so a device or
// a huge file is refused at once). The path "-" reads standard input.
bool ReadFileBytes(const std::string& path, InputLimit limit, std::vector<uint8_t>& bytes, std::string& error);
// False with `error` ("PATH: reason") when the file cannot be written whole. The
// file is written under a temporary name and renamed when complete (see
// platform/output/output_file.h): a failure leaves what was there untouched.
bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string& error);
// What tells files apart: the device and inode of an existing file, else the
// resolved path of one still to be made (so "./a" is "a"); empty when the path
// cannot be resolved.
std::string FileIdentity(const std::string& path);
// True when both names lead to one file (the same non-empty FileIdentity).
bool SameFile(const std::string& a, const std::string& b);
// An empty string when `output` may be written by a tool that reads `inputs`,
// else why not ("OUT: reason"): an existing path that is not a regular file,
// a symbolic link, or a name of one of the inputs.
std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace tools
