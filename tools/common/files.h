// Whole-file reads and writes for the tools, with errors that name the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// False with `error` ("PATH: reason") when the file cannot be read whole.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// False with `error` ("PATH: reason") when the file cannot be written whole. The
// file is written under a temporary name and renamed when complete (see
// platform/headless/output_file.h): a failure leaves what was there untouched.
bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string& error);
// True when both names lead to one existing file (the same device and inode).
bool SameFile(const std::string& a, const std::string& b);
// An empty string when `output` may be written by a tool that reads `inputs`,
// else why not ("OUT: reason"): an existing path that is not a regular file,
// a symbolic link, or a name of one of the inputs.
std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace tools
