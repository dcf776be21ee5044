// The VGA BIOS's 8 x 8 and 8 x 14 text-mode glyphs, code page 437, built in at
// build time from the public-domain tables of a VGA BIOS ROM image.
#pragma once

#include <array>
#include <cstdint>

namespace platform::fonts {
extern const std::array<uint8_t, 256 * 8> kRomFont8x8;
extern const std::array<uint8_t, 256 * 14> kRomFont8x14;
}  // namespace platform::fonts
