// What the PCBoard and Avatar readers write: ANSI sequences for the scene's
// interpreter.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace textscreen {

inline void Append(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// SGR for a PC attribute: colours 8-15 as bold, background bit 3 (bit 7) as blink.
void AppendAttribute(std::vector<uint8_t>& out, uint8_t attribute);

}  // namespace textscreen
