// The demo pack's panel, font, intro picture and F-key modules, built into the
// program, for packs that do not bring their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pack {

struct BundledFile {
  const char* name;
  const uint8_t* data;
  size_t size;
};

std::span<const BundledFile> BundledFiles();

}  // namespace pack
