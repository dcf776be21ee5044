// The standard 8 x 16 text-mode glyphs, code page 437, built in at build time.
#pragma once

#include <array>
#include <cstdint>

namespace platform::fonts {
extern const std::array<uint8_t, 4096> kRomFont;
}
