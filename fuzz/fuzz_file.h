// A file of the fuzz process's own that holds the input, for readers that open files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string WriteFuzzFile(const char* stem, const uint8_t* data, size_t size) {
  const std::string path = "/tmp/" + std::string(stem) + "_" + std::to_string(::getpid()) + ".dat";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}
