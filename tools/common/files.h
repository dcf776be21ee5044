// Whole-file reads and writes for the tools, with errors that name the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// False with `error` ("PATH: reason") when the file cannot be read whole.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// False with `error` ("PATH: reason") when the file cannot be written whole.
bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace tools
