// Small art files made in the tests: SAUCE records and byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace textscreen::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 1Ah and a SAUCE record of this type, width, flags and font name.
inline Bytes Sauce(uint8_t dataType, uint8_t fileType, uint16_t width, uint8_t flags, const std::string& font,
                   uint16_t rows = 0) {
  std::string record = "\x1aSAUCE00";
  record += std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') + "19960501";
  record += std::string(4, '\0');
  record += char(dataType);
  record += char(fileType);
  record += char(width & 0xFF);
  record += char(width >> 8);
  record += char(rows & 0xFF);
  record += char(rows >> 8);
  record += std::string(4, '\0');
  record += '\0';  // no comments
  record += char(flags);
  record += font.substr(0, 22) + std::string(22 - std::min<size_t>(22, font.size()), '\0');
  return B(record);
}

}  // namespace textscreen::testing
