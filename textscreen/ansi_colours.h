// The one mapping between ANSI's colour numbers and the PC's text colours.
#pragma once

#include <array>
#include <cstdint>

namespace textscreen {

// ANSI colour number (+ 8 for bold) to PC text colour. ANSI orders the bits red,
// green, blue and the PC blue, green, red: swapping them back is the same map, so
// it also takes a PC colour (0 to 7) to its ANSI number.
inline constexpr std::array<uint8_t, 16> kAnsiColourMap = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

}  // namespace textscreen
